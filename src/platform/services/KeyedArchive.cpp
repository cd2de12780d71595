/*
 * Stores a list of records as one compact JSON object that holds the format tag, the version
 * number and, under "root", the records as an array, written atomically through QSaveFile.
 * readRecords checks the tag, the root array and that the version lies between 1 and kVersion. It
 * then converts each object back and fails the whole read on any entry that is not an object.
 * KeyedCoder collects values under keys and leaves out invalid and null values.
 */
#include "platform/services/KeyedArchive.h"

#include "platform/services/Paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString kFormat = QStringLiteral("lanfeng.keyed-archive");
constexpr int kVersion = 1;

void fail(QString* error, const QString& message) {
    if (error)
        *error = message;
}
} // namespace

void KeyedCoder::encodeObject(const QVariant& value, const QString& key) {
    // An invalid or null value is skipped, so its key stays absent instead of being stored as
    // null.
    if (!value.isValid() || value.isNull())
        return;
    m_values.insert(key, value);
}

namespace KeyedArchive {
bool writeRecords(const QList<QVariantMap>& records, const QString& path, QString* error) {
    QJsonArray root;
    for (const QVariantMap& record : records)
        root.append(QJsonObject::fromVariantMap(record));
    QJsonObject doc{{QStringLiteral("format"), kFormat},
                    {QStringLiteral("version"), kVersion},
                    {QStringLiteral("root"), root}};
    const QByteArray bytes = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    // QSaveFile writes through a link to where it points: the link is set aside first.
    QSaveFile file(path);
    // If any step fails, including a write shorter than the data, commit never runs and the
    // existing target stays untouched.
    if (!Paths::claim(path) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

std::optional<QList<QVariantMap>> readRecords(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        fail(error, QStringLiteral("%1: not an archive").arg(path));
        return std::nullopt;
    }
    const QJsonObject top = doc.object();
    if (top.value(QStringLiteral("format")).toString() != kFormat ||
        !top.value(QStringLiteral("root")).isArray()) {
        fail(error, QStringLiteral("%1: not an archive").arg(path));
        return std::nullopt;
    }
    // A missing or non-numeric version reads as -1 and is refused; with kVersion at 1, a version
    // of 2 is refused too.
    const int version = top.value(QStringLiteral("version")).toInt(-1);
    if (version < 1 || version > kVersion) {
        fail(error, QStringLiteral("%1: archive version %2 not supported").arg(path).arg(version));
        return std::nullopt;
    }
    QList<QVariantMap> records;
    const QJsonArray root = top.value(QStringLiteral("root")).toArray();
    records.reserve(root.size());
    // A single entry that is not an object fails the whole read instead of returning a partial
    // list.
    for (const QJsonValue& entry : root) {
        if (!entry.isObject()) {
            fail(error, QStringLiteral("%1: malformed record").arg(path));
            return std::nullopt;
        }
        QVariantMap record;
        const QJsonObject object = entry.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // JSON null is how an unset value would look if one slipped in: keep it unset.
            if (it.value().isNull())
                continue;
            if (it.value().isString()) {
                // Empty text stays text (non-null), apart from unset.
                const QString text = it.value().toString();
                record.insert(it.key(), text.isNull() ? QString(QLatin1String("")) : text);
                continue;
            }
            // Numbers, booleans, arrays and nested objects are converted with toVariant.
            record.insert(it.key(), it.value().toVariant());
        }
        records.append(record);
    }
    // An empty root array gives an empty list, not nullopt.
    return records;
}
} // namespace KeyedArchive
