#include "app/AppScreens.h"

#include "account/LoginViewController.h"
#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "news/detail/WebLoadViewController.h"
#include "news/home/QXBaseSortViewController.h"

namespace AppScreens {

void defineAll() {
    Screens::define(Screens::Home, [](const QVariantMap&) { return new QXBaseSortViewController; });
    Screens::define(Screens::SignIn, [](const QVariantMap&) { return new LoginViewController; });
    Screens::defineDetail([](const NewsModel& model) {
        auto* detail = new WebLoadViewController;
        detail->setModel(model);
        return detail;
    });
}

} // namespace AppScreens
