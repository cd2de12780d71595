#include "platform/services/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString& current() {
    static QString dir;
    return dir;
}

bool ensure(const QString& path) {
    return QDir().mkpath(path);
}
} // namespace

namespace Paths {
bool setDataDir(const QString& dir, QString* error) {
    const QString abs = QDir(dir).absolutePath();
    if (!ensure(abs)) {
        if (error)
            *error = QStringLiteral("cannot create data folder %1").arg(abs);
        return false;
    }
    QTemporaryFile probe(abs + QStringLiteral("/.write-test-XXXXXX"));
    if (!probe.open()) {
        if (error)
            *error = QStringLiteral("data folder %1 cannot be written").arg(abs);
        return false;
    }
    current() = abs;
    ensure(documentsPath());
    ensure(cachesPath());
    return true;
}

QString dataDir() {
    if (current().isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share/lanfeng-news");
        current() = base;
        ensure(documentsPath());
        ensure(cachesPath());
    }
    return current();
}

QString documentsPath() {
    return dataDir() + QStringLiteral("/Documents");
}

QString documentsFile(const QString& name) {
    return documentsPath() + QLatin1Char('/') + name;
}

QString cachesPath() {
    return dataDir() + QStringLiteral("/Caches");
}

QString settingsFile() {
    return dataDir() + QStringLiteral("/Preferences/settings.json");
}
} // namespace Paths
