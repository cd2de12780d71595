#pragma once

#include <QString>
#include <QVariantMap>

// One channel of the home screen's bar: a second-level channel and the first-level channel it
// belongs to. The recommended channel has an empty bid.
class SecondIndexItem {
public:
    QString aid;
    QString aName;
    QString bid;
    QString bName;

    // Fills the fields from a reply item by key; other keys are logged and ignored.
    void setValuesForKeysWithDictionary(const QVariantMap& dictionary);
};
