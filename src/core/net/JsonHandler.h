#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

// The JSON reader of the network layer. Objects become QVariantMap (the last of equal keys
// wins), arrays QVariantList, JSON null a null QVariant of type nullptr, whole numbers within
// 64 bits qlonglong and other numbers double. Text that is not a JSON object or array, not
// UTF-8 (an escaped lone surrogate included), nested deeper than 512 arrays and objects, or
// holding a number beyond a double's range gives an invalid QVariant; nothing is reported.
class JsonHandler {
public:
    static QVariant JSONValue(const QString& text);
    static QVariant JSONValue(const QByteArray& utf8);
    static QVariant JSONValue(QByteArrayView utf8);
};
