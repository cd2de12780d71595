#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSettings;

// The settings store: a flat table of named values kept in one file of the data folder.
// Safe to call from any thread. Setting a null QVariant removes the key.
class UserDefaults {
public:
    static UserDefaults& standard();

    QVariant object(const QString& key) const;
    QString string(const QString& key) const; // null when unset
    int integer(const QString& key) const;    // 0 when unset or not a number
    double number(const QString& key) const;
    bool boolean(const QString& key) const; // false when unset
    QVariantList list(const QString& key) const;
    bool contains(const QString& key) const;

    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    QStringList keys() const;

    // Writes the file now (atomically). Changes are also written on exit.
    bool synchronize();

    // Reopens the store on the current data folder (after Paths::setDataDir).
    void reload();

private:
    UserDefaults();
    ~UserDefaults();
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};
