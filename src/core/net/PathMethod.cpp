/*
 * Two cache helpers. The first tests a file's age by its modification time. The second passes a
 * file name through only when it is not empty, not a dot entry, has no separator or NUL, and is
 * not one of the reserved names.
 */
#include "core/net/PathMethod.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

namespace PathMethod {
bool isTimeOutWithPath(const QString& path, double seconds) {
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    // A missing file gives an invalid time, so it is never timed out.
    if (!modified.isValid())
        return false;
    // The age is counted in milliseconds and then turned to seconds. A file modified 90 500 ms ago
    // has an age of 90.5, so it has timed out for a limit of 90 but not for 91. A future time
    // gives a negative age.
    const double age = double(modified.msecsTo(QDateTime::currentDateTime())) / 1000.0;
    return age > seconds;
}

QString safeFileName(const QString& name) {
    static const QStringList reserved = {QStringLiteral("news.db"), QStringLiteral("offlinepath"),
                                         QStringLiteral("Themessage.plist"),
                                         QStringLiteral("QuorvantProject.db"),
                                         QStringLiteral("badge")};
    // The reserved names are compared case-sensitively, so "News.db" passes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)) || reserved.contains(name))
        return {};
    return name;
}
} // namespace PathMethod
