#include "platform/services/UserDefaults.h"

#include "platform/services/Log.h"
#include "platform/services/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {
// A JSON file behind QSettings keeps the values' types (text, number, boolean, list), which the
// INI format would flatten to text.
bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QVariantMap values = doc.object().toVariantMap();
    for (auto it = values.begin(); it != values.end(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    QVariantMap values;
    for (auto it = map.begin(); it != map.end(); ++it)
        values.insert(it.key(), it.value());
    const QByteArray bytes =
        QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}

// The store's folder must be a folder its owner can use. One closed to its owner gets its
// owner's rights back; anything else in its place (a file, a link to nothing or to itself) would
// leave the store unreadable and unwritable without a word: it is kept aside, and a new folder
// starts. A link, even to a folder, is never followed: the store is written in the data folder.
void prepareFolder(const QString& folder) {
    const QFileInfo info(folder);
    const auto own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (info.isDir() && !info.isSymLink()) {
        if ((info.permissions() & own) == own)
            return;
        if (QFile::setPermissions(folder, own)) {
            qCWarning(lcDiag).noquote() << "settings folder was closed to its owner, opened again";
            return;
        }
        Paths::setAside(folder, QStringLiteral("settings folder"));
    } else if (info.exists() || info.isSymLink()) {
        Paths::setAside(folder, QStringLiteral("settings folder"));
    }
    QDir().mkpath(folder);
}

// A store that cannot be read (cut short to nothing or part of it, random bytes, a folder in its
// place) would otherwise be dropped without a word and overwritten on the next write: keep it
// aside and start anew. The store never writes an empty file, so an empty one is damaged too.
// One closed to its owner is not damaged: like the folder, it gets its owner's rights back.
void setAsideIfDamaged(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return;
    // A link, even to a good store, is not ours to read or write through.
    bool damaged = !info.isFile() || info.isSymLink();
    const auto own = QFile::ReadOwner | QFile::WriteOwner;
    if (!damaged && (info.permissions() & own) != own) {
        if (QFile::setPermissions(file, own))
            qCWarning(lcDiag).noquote() << "settings store was closed to its owner, opened again";
    }
    if (!damaged) {
        QFile f(file);
        damaged = !f.open(QIODevice::ReadOnly);
        if (!damaged) {
            QBuffer bytes;
            bytes.setData(f.readAll());
            QSettings::SettingsMap ignored;
            damaged = bytes.data().trimmed().isEmpty() || !bytes.open(QIODevice::ReadOnly) ||
                      !readJson(bytes, ignored);
        }
    }
    if (damaged)
        Paths::setAside(file, QStringLiteral("settings store"));
    else
        QFile::setPermissions(file, own);
}

QSettings::Format jsonFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}
} // namespace

namespace {
// QSettings writes its pending changes from an event on the thread it was made on. Those writes
// must hold the store's lock too, or a write from another thread races with them.
class LockedSync : public QObject {
public:
    LockedSync(QSettings* settings, QMutex* mutex) : QObject(settings), m_mutex(mutex) {
        settings->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        QMutexLocker lock(m_mutex);
        static_cast<QSettings*>(watched)->sync();
        return true;
    }

private:
    QMutex* m_mutex;
};
} // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() {
    reload();
}

UserDefaults::~UserDefaults() {
    if (m_settings)
        m_settings->sync();
}

void UserDefaults::reload() {
    QMutexLocker lock(&m_mutex);
    if (m_settings)
        m_settings->sync();
    const QString file = Paths::settingsFile();
    prepareFolder(QFileInfo(file).absolutePath());
    setAsideIfDamaged(file);
    m_settings = std::make_unique<QSettings>(file, jsonFormat());
    new LockedSync(m_settings.get(), &m_mutex);
}

QVariant UserDefaults::object(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

QString UserDefaults::string(const QString& key) const {
    const QVariant v = object(key);
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList)
        return QString();
    return v.toString();
}

int UserDefaults::integer(const QString& key) const {
    return object(key).toInt();
}

double UserDefaults::number(const QString& key) const {
    return object(key).toDouble();
}

bool UserDefaults::boolean(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    return v.toBool();
}

QVariantList UserDefaults::list(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList)
        return v.toList();
    return {};
}

bool UserDefaults::contains(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

void UserDefaults::set(const QString& key, const QVariant& value) {
    QMutexLocker lock(&m_mutex);
    if (!value.isValid() || value.isNull())
        m_settings->remove(key);
    else
        m_settings->setValue(key, value);
}

void UserDefaults::remove(const QString& key) {
    QMutexLocker lock(&m_mutex);
    m_settings->remove(key);
}

QStringList UserDefaults::keys() const {
    QMutexLocker lock(&m_mutex);
    return m_settings->allKeys();
}

bool UserDefaults::synchronize() {
    QMutexLocker lock(&m_mutex);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
