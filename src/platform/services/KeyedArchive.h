#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// One record's values by key, as a type writes itself into an archive and reads itself back.
// A key that was never encoded decodes as unset (an invalid QVariant), apart from an empty value.
class KeyedCoder {
public:
    KeyedCoder() = default;
    explicit KeyedCoder(QVariantMap values) : m_values(std::move(values)) {}

    // Values are texts, numbers, booleans, lists and maps of them. An unset value stores nothing.
    void encodeObject(const QVariant& value, const QString& key);
    QVariant decodeObject(const QString& key) const { return m_values.value(key); }
    bool containsValue(const QString& key) const { return m_values.contains(key); }
    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};

// A list of records kept in a file: our own versioned JSON form, written atomically.
//   T needs: void encodeWithCoder(KeyedCoder&) const, and a constructor T(const KeyedCoder&).
// Reading answers nothing (and a message) for a missing, malformed or newer file; an empty list
// is a list.
namespace KeyedArchive {
bool writeRecords(const QList<QVariantMap>& records, const QString& path, QString* error = nullptr);
std::optional<QList<QVariantMap>> readRecords(const QString& path, QString* error = nullptr);

template <class T>
bool archiveRootObject(const QList<T>& items, const QString& path, QString* error = nullptr) {
    QList<QVariantMap> records;
    records.reserve(items.size());
    for (const T& item : items) {
        KeyedCoder coder;
        item.encodeWithCoder(coder);
        records.append(coder.values());
    }
    return writeRecords(records, path, error);
}

template <class T>
std::optional<QList<T>> unarchiveObjectWithFile(const QString& path, QString* error = nullptr) {
    const auto records = readRecords(path, error);
    if (!records)
        return std::nullopt;
    QList<T> items;
    items.reserve(records->size());
    for (const QVariantMap& record : *records)
        items.append(T(KeyedCoder(record)));
    return items;
}
} // namespace KeyedArchive
