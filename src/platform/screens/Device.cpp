#include "platform/screens/Device.h"

#include "platform/services/Config.h"

namespace Device {
double systemVersion() {
    return Config::instance().number("device/systemVersion", 9.0);
}

QSizeF screenSize() {
    const Config& c = Config::instance();
    return {c.number("device/screenWidth", 320), c.number("device/screenHeight", 568)};
}

QSize displayModeSize() {
    const Config& c = Config::instance();
    return {c.integer("device/displayModeWidth", 640), c.integer("device/displayModeHeight", 1136)};
}

double keyboardHeight() {
    return Config::instance().number("device/keyboardHeight", 216);
}
} // namespace Device
