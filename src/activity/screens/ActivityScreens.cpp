/*
 * Registers the activity screens with the screen directory. The activity center, limit and
 * app-recommend screens are built new on each request and ignore their parameters. The weather
 * report instead takes its weather data as one QVariant and hands it to the new controller.
 */
#include "activity/screens/ActivityScreens.h"

#include "activity/apps/APPRecommendViewController.h"
#include "activity/center/ActivityCenterViewController.h"
#include "activity/limit/LimitViewController.h"
#include "activity/weather/WeatherReportViewController.h"
#include "core/ui/Screens.h"

namespace ActivityScreens {

void define() {
    Screens::define(Screens::ActivityCenter,
                    [](const QVariantMap&) { return new ActivityCenterViewController; });
    Screens::define(Screens::Limit, [](const QVariantMap&) { return new LimitViewController; });
    Screens::define(Screens::AppRecommend,
                    [](const QVariantMap&) { return new APPRecommendViewController; });
    // The data goes in through setWeatherDic, so viewDidLoad can paint it at once, before the
    // controller's own lookup replies.
    Screens::weatherReport().define([](const QVariant& weatherDic) {
        auto* report = new WeatherReportViewController;
        report->setWeatherDic(weatherDic);
        return report;
    });
}

} // namespace ActivityScreens
