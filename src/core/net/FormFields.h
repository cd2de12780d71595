#pragma once

#include <QString>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

// Request fields in their fixed order, ending at the first absent (null) value.
inline QVariantMap
fieldsUntilAbsent(std::initializer_list<std::pair<const char*, QString>> fields) {
    QVariantMap map;
    for (const auto& [key, value] : fields) {
        if (value.isNull())
            break;
        map.insert(QLatin1String(key), value);
    }
    return map;
}
