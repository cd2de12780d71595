#include "app/AppScreens.h"

#include "account/LoginViewController.h"
#include "account/personal/PersonalViewController.h"
#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "news/QXBaseSortViewController.h"
#include "news/WebLoadViewController.h"

namespace AppScreens {

void defineAll() {
    Screens::define(Screens::Home, [](const QVariantMap&) { return new QXBaseSortViewController; });
    Screens::define(Screens::SignIn, [](const QVariantMap&) { return new LoginViewController; });
    Screens::define(Screens::Personal,
                    [](const QVariantMap&) { return new PersonalViewController; });
    Screens::defineDetail([](const NewsModel& model) {
        auto* detail = new WebLoadViewController;
        detail->setModel(model);
        return detail;
    });
}

} // namespace AppScreens
