#include "platform/screens/Device.h"

#include "platform/services/Config.h"

#include <QRegularExpression>

namespace Device {
double leadingNumber(const QString& text) {
    // The longest leading decimal number, as a phone's string-to-float reading takes it:
    // "6.1.3" is 6.1, "8.0.2" is 8.0, text without a leading number is 0.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

double systemVersion() {
    const QVariant v = Config::instance().value(QStringLiteral("device/systemVersion"));
    return v.isValid() ? leadingNumber(v.toString()) : 9.0;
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
