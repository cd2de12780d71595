/*
 * Fills the screen directory with the news screens. Home, search and favorites are each built
 * fresh by a factory that ignores its argument map. The comment list is built from a news record
 * and a callback for saved comments, and opening a detail is left to DetailOpener.
 */
#include "news/screens/NewsScreens.h"

#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "news/comments/CommentViewController.h"
#include "news/detail/DetailOpener.h"
#include "news/favorites/MyFavoriteViewController.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/search/SearchViewController.h"

namespace NewsScreens {

void define() {
    Screens::define(Screens::Home, [](const QVariantMap&) { return new QXBaseSortViewController; });
    Screens::define(Screens::Search, [](const QVariantMap&) { return new SearchViewController; });
    Screens::define(Screens::Favorites,
                    [](const QVariantMap&) { return new MyFavoriteViewController; });
    // The list keeps the record and runs the saved callback through its change block.
    Screens::commentList().define([](const NewsModel& model, const std::function<void()>& saved) {
        auto* list = new CommentViewController;
        list->setModel(model);
        list->setChangeblock(saved);
        return list;
    });
    Screens::defineOpenDetail([](ViewController* from, const NewsModel& model) {
        return DetailOpener::open(from, model);
    });
}

} // namespace NewsScreens
