#include "platform/services/Paths.h"

#include "platform/services/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace {
QString& current() {
    static QString dir;
    return dir;
}

// The application's files hold the member's name, id and the device token: like a phone's
// application sandbox, every file and folder it creates is for its owner only.
void createPrivately() {
    static const bool once = [] {
        ::umask(S_IRWXG | S_IRWXO);
        return true;
    }();
    Q_UNUSED(once)
}

// Creates the folder (for the owner only). A folder of our own left open to everyone by an
// earlier version is closed; a folder given to us that exists already keeps its mode.
bool ensure(const QString& path, bool ours = true) {
    createPrivately();
    if (ours && !Paths::claim(path))
        return false;
    const bool existed = QFileInfo::exists(path);
    if (!QDir().mkpath(path))
        return false;
    if (existed && !ours)
        return true;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Renames path to "<path>.damaged" (then ".damaged-2"...); the new name, or null.
QString moveAside(const QString& path) {
    QString target = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".damaged-%1").arg(n);
    return QDir().rename(path, target) ? target : QString();
}
} // namespace

namespace Paths {
bool setDataDir(const QString& dir, QString* error) {
    const QString abs = QDir(dir).absolutePath();
    if (!ensure(abs, false)) {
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

bool claim(const QString& path) {
    const QString root = QDir::cleanPath(dataDir());
    const QString target = QDir::cleanPath(QDir(root).absoluteFilePath(path));
    if (!target.startsWith(root + QLatin1Char('/')))
        return true;
    const QStringList names = target.mid(root.size() + 1).split(QLatin1Char('/'));
    QString at = root;
    for (qsizetype i = 0; i < names.size(); ++i) {
        at += QLatin1Char('/') + names.at(i);
        const QFileInfo info(at);
        const bool last = i == names.size() - 1;
        if (info.isSymLink()) {
            const QString aside = moveAside(at);
            if (aside.isNull()) {
                qCWarning(lcDiag).noquote()
                    << "a link stands where" << at << "belongs and cannot be moved";
                return false;
            }
            qCWarning(lcDiag).noquote()
                << "a link stood where" << at << "belongs, kept as" << aside;
            createPrivately();
            if (!last && !QDir().mkdir(at))
                return false;
        } else if (!info.exists()) {
            // Nothing further down exists yet, so no link either.
            return true;
        }
    }
    return true;
}

bool claimFolder(const QString& path) {
    return ensure(path);
}

bool removeFolder(const QString& path) {
    // QDir removes links inside the folder as links; only one in the folder's place is followed.
    return claim(path) && QDir(path).removeRecursively();
}

bool setAside(const QString& path, const QString& what) {
    const QString target = moveAside(path);
    if (target.isNull()) {
        qCWarning(lcDiag).noquote() << what << "unreadable and cannot be kept aside";
        return false;
    }
    qCWarning(lcDiag).noquote() << what << "unreadable, kept as" << target;
    return true;
}
} // namespace Paths
