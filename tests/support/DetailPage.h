#pragma once

#include "core/store/NewsModel.h"
#include "news/detail/WebLoadViewController.h"
#include "platform/screens/NavigationController.h"

#include <QTest>
#include <functional>

// Pushes a news detail screen for model and waits until ready(screen) holds; nullptr when it does
// not within waitMs. Only for suites that link the news screens.
inline WebLoadViewController* openDetail(NavigationController* nav, const NewsModel& model,
                                         bool fromCyc, bool animated,
                                         const std::function<bool(WebLoadViewController*)>& ready,
                                         int waitMs) {
    auto* screen = new WebLoadViewController;
    screen->setModel(model);
    screen->setIsFromCyc(fromCyc);
    nav->pushViewController(screen, animated);
    return QTest::qWaitFor([&] { return ready(screen); }, waitMs) ? screen : nullptr;
}
