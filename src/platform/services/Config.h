#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The application's configuration: built-in defaults (":/config/default.ini") overridden by an
// optional INI file. Keys are "group/name", as QSettings spells them.
class Config {
public:
    static Config& instance();

    // Reloads the defaults, then the values of overridePath when it is not empty.
    // Returns false and fills error when the file is missing or unreadable.
    bool load(const QString& overridePath = {}, QString* error = nullptr);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    QString string(const QString& key, const QString& fallback = {}) const;
    int integer(const QString& key, int fallback = 0) const;
    double number(const QString& key, double fallback = 0) const;

    // Every key that has a value, for tests and tools.
    QStringList keys() const;
    // The values no log line may show, whatever their names: every configured value but the
    // settings "log/plain" lists (whole groups, or single "group/name" keys: the application's
    // own places and measures) and addresses (http and https), which the log needs. So a key,
    // an id or a secret of any service, named as it may be, is one of them.
    QStringList secretValues() const;
    // For tests and tools: set one value in memory.
    void set(const QString& key, const QVariant& value);

private:
    Config();
    QVariantMap m_values;
};
