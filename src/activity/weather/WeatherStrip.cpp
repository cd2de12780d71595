/*
 * Builds the bottom strip of the weather report from one reply. For each of up to three days after
 * today it adds an icon, a temperature label, and date and wind labels. A first pass measures
 * every day's date and wind with the 12-point font and picks one layout for all days. The second
 * pass places the views, and stripHeight then gives the parent 90 or 75 to match.
 */
#include "activity/weather/WeatherStrip.h"

#include "core/net/Reply.h"
#include "core/net/WeatherRequest.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "platform/services/Bundle.h"
#include "platform/views/Fonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

using ViewCommon::frame;

WeatherStrip::WeatherStrip(const QVariant& reply, QWidget* parent) : ImageView(parent) {
    setObjectName(QStringLiteral("weatherStrip"));
    setPixmap(Bundle::image(QStringLiteral("形状-3-拷贝")));
    // Day 0 is today, so a reply of four or more days gives 3. A reply of one day or none gives 0
    // or less, and both loops then do nothing.
    const int days = std::min(3, WeatherRequest::dayCount(reply) - 1);
    // Date and wind share a row while both fit in it apart; the weather service's usual winds
    // ("东北风3-4级") do not, and then every day gives each its own line.
    const QFontMetrics metrics(Fonts::system(12));
    for (int n = 1; n <= days; ++n) {
        const QVariantMap day = WeatherRequest::day(reply, n);
        // Once one day overflows, the flag stays true. For example, a 30-point date and a 60-point
        // wind need 30 + 4 + 60 = 94, which exceeds 88, so every day stacks.
        m_stacked = m_stacked ||
                    metrics.horizontalAdvance(Reply::text(day, QStringLiteral("date"))) + kGap +
                            metrics.horizontalAdvance(Reply::text(day, QStringLiteral("wind"))) >
                        kRowWidth;
    }
    for (int n = 1; n <= days; ++n) {
        const QVariantMap day = WeatherRequest::day(reply, n);
        // Columns start at 0, 106 and 213, a third of 320 each with integer division.
        const int x = 320 * (n - 1) / 3;
        auto add = [this](QWidget* view, const QString& name) {
            view->setObjectName(name);
            view->setParent(this);
            view->show();
        };
        add(UIFactory::createImageViewWithFrame(
                frame(x + 38, 5, 30, 30), iconName(Reply::text(day, QStringLiteral("weather")))),
            QStringLiteral("dayIcon%1").arg(n));
        add(UIFactory::createLabelWithFrame(frame(x, 35, 106, 15),
                                            Reply::text(day, QStringLiteral("temperature")),
                                            Qt::white, Fonts::system(12), 1),
            QStringLiteral("dayTemperature%1").arg(n));
        const QString date = Reply::text(day, QStringLiteral("date"));
        const QString wind = Reply::text(day, QStringLiteral("wind"));
        if (m_stacked) {
            // Stacked, the date and wind each get their own 100-point line, at 55 and 70, which is
            // why the strip grows by 15.
            add(UIFactory::createLabelWithFrame(frame(x + 3, 55, 100, 15), date, Qt::white,
                                                Fonts::system(12), 1),
                QStringLiteral("dayDate%1").arg(n));
            add(UIFactory::createLabelWithFrame(frame(x + 3, 70, 100, 15), wind, Qt::white,
                                                Fonts::system(12), 1),
                QStringLiteral("dayWind%1").arg(n));
        } else {
            // Side by side, both labels start at x + 10. They differ only in width and in the
            // alignment value passed to createLabelWithFrame, and the first pass has checked that
            // both texts plus kGap fit in kRowWidth.
            add(UIFactory::createLabelWithFrame(frame(x + 10, 55, 54, 15), date, Qt::white,
                                                Fonts::system(12), 0),
                QStringLiteral("dayDate%1").arg(n));
            add(UIFactory::createLabelWithFrame(frame(x + 10, 55, kRowWidth, 15), wind, Qt::white,
                                                Fonts::system(12), 2),
                QStringLiteral("dayWind%1").arg(n));
        }
    }
}

int WeatherStrip::stripHeight() const {
    return m_stacked ? 90 : 75;
}

QString WeatherStrip::iconName(const QString& weather) {
    // Tests run in order. 雪 and any other weather fall through to "cloud", unlike bigIconName,
    // which gives snow the sun icon.
    if (weather.contains(QStringLiteral("雷")))
        return QStringLiteral("thunder");
    if (weather.contains(QStringLiteral("雨")))
        return QStringLiteral("rain");
    if (weather.contains(QStringLiteral("晴")))
        return QStringLiteral("sun");
    return QStringLiteral("cloud");
}
