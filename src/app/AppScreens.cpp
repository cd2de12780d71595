/*
 * Fills the screen directory from each subsystem, hooks the help screen's guide and the sign-in
 * presenter, and adds the names the automation channel opens, each built from that command's
 * arguments. installAutomation adds the "open" command: it checks the name and the shape of the
 * arguments, then pushes the screen onto the stack of the window's visible view controller,
 * answering with an error text or an empty string on success. Names are known to "open" only after
 * defineAll has run.
 */
#include "app/AppScreens.h"

#include "account/screens/AccountScreens.h"
#include "account/settings/HelpViewController.h"
#include "activity/screens/ActivityScreens.h"
#include "app/GuideView.h"
#include "core/store/NewsModel.h"
#include "core/store/User.h"
#include "core/ui/Screens.h"
#include "news/screens/NewsScreens.h"
#include "platform/automation/AutomationServer.h"
#include "platform/screens/Window.h"

#include <QImage>
#include <QJsonObject>

namespace {

// A missing key gives an empty string, since an invalid QVariant converts to one.
QString text(const QVariantMap& args, const char* key) {
    return args.value(QLatin1String(key)).toString();
}

// The automation channel opens screens by name; those with a typed entry take their arguments
// from the command's.
void defineAutomationNames() {
    // Only the model's news id and title are set; every other field keeps its default.
    Screens::define(QStringLiteral("commentList"), [](const QVariantMap& args) {
        NewsModel model;
        model.setNewsid(text(args, "newsId"));
        model.setTitle(text(args, "title"));
        return Screens::commentList().make(model, {});
    });
    Screens::define(QStringLiteral("ownProfile"), [](const QVariantMap& args) {
        return Screens::ownProfile().make(
            args.value(QStringLiteral("isPersonalInfoUpdated")).toBool(), {});
    });
    // The arguments are ignored; the screen gets a null image and no target.
    Screens::define(QStringLiteral("headImage"), [](const QVariantMap&) {
        return Screens::headImage().make(QImage(), nullptr);
    });
    Screens::define(QStringLiteral("systemMessage"), [](const QVariantMap& args) {
        return Screens::systemMessage().make(text(args, "title"), text(args, "info"),
                                             text(args, "time"));
    });
    Screens::define(QStringLiteral("weatherReport"), [](const QVariantMap& args) {
        return Screens::weatherReport().make(args.value(QStringLiteral("weatherDic")));
    });
}

} // namespace

namespace AppScreens {

void defineAll() {
    NewsScreens::define();
    AccountScreens::define();
    ActivityScreens::define();
    // The guide's finish block and its begin button are given the same back action, so either one
    // leaves the guide.
    HelpViewController::setGuideMaker(
        [](QWidget* parent, const QRect& frame, std::function<void()> back) -> QWidget* {
            auto* guide = new GuideView(frame, parent);
            guide->setFinishedGuide(back);
            guide->addBeginClick(back, parent);
            return guide;
        });
    User::setLoginPresenter([] { Screens::presentOverRoot(Screens::SignIn); });
    defineAutomationNames();
}

void installAutomation(AutomationServer& automation) {
    automation.setHandler(QStringLiteral("open"), [](const QJsonObject& request) {
        const QString name = request.value(QStringLiteral("screen")).toString();
        if (!Screens::has(name))
            return QStringLiteral("no screen named \"%1\"").arg(name);
        const QJsonValue args = request.value(QStringLiteral("args"));
        // A missing "args" is allowed and becomes an empty map; one that is present but not an
        // object is refused.
        if (!args.isUndefined() && !args.isObject())
            return QStringLiteral("\"args\" must be an object");
        Window* window = Window::current();
        ViewController* top = window ? window->visibleViewController() : nullptr;
        // With no window, top is null, and push is still called with it; a false result is
        // reported as no visible stack.
        if (!Screens::push(top, name, args.toObject().toVariantMap()))
            return QStringLiteral("no navigation stack is visible");
        return QString();
    });
}

} // namespace AppScreens
