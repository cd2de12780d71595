/*
 * Holds the configuration as a flat map from "group/name" keys to values. load reads the built-in
 * defaults, lays an optional INI file over them, and swaps the result in only when every step
 * succeeds, so a failed load keeps the previous values. The typed getters fall back when a key is
 * absent or does not convert. secretValues derives, from the same map, the texts that logs must
 * hide.
 */
#include "platform/services/Config.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
void readInto(const QString& path, QVariantMap& out) {
    QSettings ini(path, QSettings::IniFormat);
    for (const QString& key : ini.allKeys())
        out.insert(key, ini.value(key));
}
} // namespace

Config& Config::instance() {
    static Config config;
    return config;
}

// The constructor loads only the defaults; an override file needs a later load call.
Config::Config() {
    load();
}

bool Config::load(const QString& overridePath, QString* error) {
    QVariantMap values;
    readInto(QStringLiteral(":/config/default.ini"), values);
    if (!overridePath.isEmpty()) {
        QFileInfo info(overridePath);
        QFile probe(overridePath);
        // QSettings reports no error for a file that does not exist, so existence and readability
        // are checked by hand first.
        if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read configuration file %1").arg(overridePath);
            return false;
        }
        probe.close();
        QSettings ini(overridePath, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            if (error)
                *error = QStringLiteral("configuration file %1 is not a valid INI file")
                             .arg(overridePath);
            return false;
        }
        // Override keys replace default keys of the same name, and keys found only in the defaults
        // stay.
        readInto(overridePath, values);
    }
    m_values = values;
    return true;
}

QVariant Config::value(const QString& key, const QVariant& fallback) const {
    return m_values.value(key, fallback);
}

QString Config::string(const QString& key, const QString& fallback) const {
    const QVariant v = m_values.value(key);
    // An absent key gives an invalid QVariant and so the fallback; a key that is present but empty
    // still returns its empty text.
    return v.isValid() ? v.toString() : fallback;
}

int Config::integer(const QString& key, int fallback) const {
    bool ok = false;
    // The conversion fails for absent keys and for text that is not an integer, so a value such as
    // "12x" yields the fallback.
    const int v = m_values.value(key).toInt(&ok);
    return ok ? v : fallback;
}

double Config::number(const QString& key, double fallback) const {
    bool ok = false;
    const double v = m_values.value(key).toDouble(&ok);
    return ok ? v : fallback;
}

QStringList Config::keys() const {
    return m_values.keys();
}

QStringList Config::secretValues() const {
    const QStringList plain = value(QStringLiteral("log/plain")).toStringList();
    QStringList secrets;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const QString text = it.value().toString().trimmed();
        if (plain.contains(it.key()) || plain.contains(it.key().section(QLatin1Char('/'), 0, 0)) ||
            text.isEmpty() || text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
            text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            continue;
        // Duplicates are dropped, so a value shared by two keys appears once.
        if (!secrets.contains(text))
            secrets << text;
    }
    return secrets;
}

void Config::set(const QString& key, const QVariant& value) {
    // The change lives only in memory; the next load discards it.
    m_values.insert(key, value);
}
