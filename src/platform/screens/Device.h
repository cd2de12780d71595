#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

// What the phone would tell about itself; read from the configuration so tests can choose.
namespace Device {
double systemVersion(); // the version's leading number ("6.1.3" -> 6.1)
double leadingNumber(const QString& text);
QSizeF screenSize();     // points
QSize displayModeSize(); // pixels of the current display mode
double keyboardHeight(); // points
} // namespace Device
