#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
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
