#pragma once

#include <QString>

// A channel record: first- and second-level channel id and name.
// Nothing uses it yet.
struct WebModel {
    QString aid;
    QString aName;
    QString bid;
    QString bName;
};
