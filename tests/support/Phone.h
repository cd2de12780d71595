#pragma once
// The phone sizes screens are looked at in, and the two colour schemes.

#include "core/store/SettingsKeys.h"
#include "platform/services/Config.h"
#include "platform/services/UserDefaults.h"

#include <QtTest>

namespace Phone {

inline int heightFor(int width) {
    return width == 320 ? 568 : 667;
}

// Screens built from now on get the size of the phone this wide.
inline void setWidth(int width) {
    Config::instance().set("device/screenWidth", width);
    Config::instance().set("device/screenHeight", heightFor(width));
}

// Rows "320" and "375" of the column "width".
inline void addWidths() {
    QTest::addColumn<int>("width");
    for (int width : {320, 375})
        QTest::addRow("%d", width) << width;
}

// Rows "320 day" to "375 night" of the columns "width" and "night".
inline void addWidthsByDayAndNight() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("night");
    for (int width : {320, 375})
        for (bool night : {false, true})
            QTest::addRow("%d %s", width, night ? "night" : "day") << width << night;
}

// The phone's size and colour scheme for the screens built from now on.
inline void use(int width, bool night) {
    setWidth(width);
    UserDefaults::standard().set(Keys::DayOrNight, night);
}

} // namespace Phone
