#pragma once

#include "platform/views/ImageView.h"

#include <QVariant>

// The bottom strip of the weather report: icon, temperature, date and wind of days 1 to 3 of a
// weather reply; days the reply does not hold are left out.
class WeatherStrip : public ImageView {
    Q_OBJECT
public:
    WeatherStrip(const QVariant& reply, QWidget* parent);

    // "thunder", "rain", "sun" or "cloud".
    static QString iconName(const QString& weather);

    // 75, or 90 when a day's date and wind take a line each.
    int stripHeight() const;

private:
    static constexpr int kRowWidth = 88;
    static constexpr int kGap = 4;
    bool m_stacked = false;
};
