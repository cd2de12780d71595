#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QString>

// True when any file under dir, hidden ones too, holds needle: a secret must be in none.
inline bool anyFileHolds(const QString& dir, const QByteArray& needle) {
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle))
            return true;
    }
    return false;
}

// The same for text, as UTF-8.
inline bool anyFileHolds(const QString& dir, const QString& needle) {
    return anyFileHolds(dir, needle.toUtf8());
}

// A picture of one colour saved as PNG at path; false when it could not be written.
inline bool writePng(const QString& path, QSize size, Qt::GlobalColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}
