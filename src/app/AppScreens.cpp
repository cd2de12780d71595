#include "app/AppScreens.h"

#include "account/LoginViewController.h"
#include "account/messages/FeedbackViewController.h"
#include "account/messages/MessageCenterViewController.h"
#include "account/messages/SystemMessageViewController.h"
#include "core/store/NewsModel.h"
#include "core/ui/Screens.h"
#include "news/QXBaseSortViewController.h"
#include "news/WebLoadViewController.h"
#include "news/comments/CommentViewController.h"

namespace AppScreens {

void defineAll() {
    Screens::define(Screens::Home, [](const QVariantMap&) { return new QXBaseSortViewController; });
    Screens::define(Screens::SignIn, [](const QVariantMap&) { return new LoginViewController; });
    Screens::defineDetail([](const NewsModel& model) {
        auto* detail = new WebLoadViewController;
        detail->setModel(model);
        return detail;
    });
    Screens::define(Screens::MessageCenter,
                    [](const QVariantMap&) { return new MessageCenterViewController; });
    Screens::define(Screens::Feedback,
                    [](const QVariantMap&) { return new FeedbackViewController; });
    Screens::define(Screens::SystemMessage, [](const QVariantMap& args) {
        auto* page = new SystemMessageViewController;
        page->setTitle(args.value(QStringLiteral("title")).toString());
        page->setInfo(args.value(QStringLiteral("info")).toString());
        page->setTime(args.value(QStringLiteral("time")).toString());
        return page;
    });
    Screens::define(Screens::CommentList, [](const QVariantMap& args) {
        NewsModel model;
        model.setNewsid(args.value(QStringLiteral("newsId")).toString());
        model.setTitle(args.value(QStringLiteral("title")).toString());
        auto* list = new CommentViewController;
        list->setModel(model);
        return list;
    });
}

} // namespace AppScreens
