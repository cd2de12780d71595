#include "app/AppScreens.h"

#include "account/LoginViewController.h"
#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "news/QXBaseSortViewController.h"
#include "news/WebLoadViewController.h"
#include "news/favorites/MyFavoriteViewController.h"
#include "news/search/SearchViewController.h"

namespace AppScreens {

void defineAll() {
    Screens::define(Screens::Home, [](const QVariantMap&) { return new QXBaseSortViewController; });
    Screens::define(Screens::SignIn, [](const QVariantMap&) { return new LoginViewController; });
    Screens::define(Screens::Search, [](const QVariantMap&) { return new SearchViewController; });
    Screens::define(Screens::Favorites,
                    [](const QVariantMap&) { return new MyFavoriteViewController; });
    Screens::defineDetail([](const NewsModel& model) {
        auto* detail = new WebLoadViewController;
        detail->setModel(model);
        return detail;
    });
}

} // namespace AppScreens
