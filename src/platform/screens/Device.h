#pragma once

#include <QSize>
#include <QSizeF>

// What the phone would tell about itself; read from the configuration so tests can choose.
namespace Device {
double systemVersion();
QSizeF screenSize();     // points
QSize displayModeSize(); // pixels of the current display mode
double keyboardHeight(); // points
} // namespace Device
