#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

// The JSON reader of the network layer. Objects become QVariantMap, arrays QVariantList, JSON
// null a null QVariant of type nullptr. Text that is not a JSON object or array, or not UTF-8,
// gives an invalid QVariant; nothing is reported.
class JsonHandler {
public:
    static QVariant JSONValue(const QString& text);
    static QVariant JSONValue(const QByteArray& utf8);
    static QVariant JSONValue(QByteArrayView utf8);
};
