#pragma once

#include <QString>
#include <QVariantMap>

// One recommended application as the server lists it. Every field is text.
class APPModel {
public:
    APPModel() = default;
    explicit APPModel(const QVariantMap& dictionary) { setValuesForKeysWithDictionary(dictionary); }

    // Fills the fields by key; a number becomes its text, null leaves a field unset, and a key
    // without a field is dropped.
    void setValuesForKeysWithDictionary(const QVariantMap& dictionary);

    QString address;
    QString args1;
    QString args2;
    QString args3;
    QString args4;
    QString args5;
    QString clickNum;
    QString id;
    QString introduction;
    QString isRelease;
    QString name;
    QString pager;
    QString photo;
    QString version;
};
