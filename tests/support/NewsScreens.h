#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "news/comments/CommentViewController.h"
#include "news/detail/WebLoadViewController.h"
#include "news/favorites/MyFavoriteViewController.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/search/SearchViewController.h"
#include "support/StandIns.h"

// The news screens in the screen directory, made as the application makes them, and every other
// subsystem's screen a stand-in. Only for suites that link the news screens.
inline void defineNewsScreens() {
    StandIns::defineAll();
    Screens::define(Screens::Home, [](const QVariantMap&) { return new QXBaseSortViewController; });
    Screens::define(Screens::Search, [](const QVariantMap&) { return new SearchViewController; });
    Screens::define(Screens::Favorites,
                    [](const QVariantMap&) { return new MyFavoriteViewController; });
    Screens::define(Screens::CommentList, [](const QVariantMap& args) {
        NewsModel model;
        model.setNewsid(args.value(QStringLiteral("newsId")).toString());
        model.setTitle(args.value(QStringLiteral("title")).toString());
        auto* list = new CommentViewController;
        list->setModel(model);
        return list;
    });
    Screens::defineDetail([](const NewsModel& model) {
        auto* detail = new WebLoadViewController;
        detail->setModel(model);
        return detail;
    });
}
