#include "support/ScreenFixture.h"

#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/HudView.h"
#include "support/RequestLog.h"
#include "support/Toasts.h"

#include <QCoreApplication>

ScreenFixture::ScreenFixture(Server server) : env(std::make_unique<TestEnv>()) {
    if (server == Server::Local)
        this->server = std::make_unique<TestServer>();
}

ScreenFixture::~ScreenFixture() {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.reset();
    env.reset();
}

bool ScreenFixture::showStack(ViewController* root) {
    auto* stack = new NavigationController(root ? root : new ViewController);
    const bool shown = showWindow(stack);
    nav = stack;
    return shown;
}

bool ScreenFixture::showWindow(ViewController* root) {
    window.reset();
    window = std::make_unique<Window>();
    if (root)
        window->setRootViewController(root);
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

void ScreenFixture::signIn(const User& user) {
    const QList<std::pair<QString, QString>> keys{{Keys::JobNumber, user.jobNumber},
                                                  {Keys::MemberLevel, user.level},
                                                  {Keys::Id, user.id},
                                                  {Keys::Nickname, user.nickname},
                                                  {Keys::Name, user.name}};
    for (const auto& [key, value] : keys)
        if (!value.isEmpty())
            UserDefaults::standard().set(key, value);
}

bool ScreenFixture::settled(const QWidget* screen) const {
    return screen && screen->isVisible() && screen->mapTo(window.get(), QPoint()) == QPoint();
}

bool ScreenFixture::pushNamed(const QString& name, const QVariantMap& args) const {
    return nav && Screens::push(nav->topViewController(), name, args);
}

QStringList ScreenFixture::toasts() const {
    return window ? Toasts::texts(window.get()) : QStringList();
}

QStringList ScreenFixture::shownToasts() const {
    return window ? Toasts::texts(window.get(), true) : QStringList();
}

bool ScreenFixture::idle() const {
    if (window)
        for (HudView* hud : Toasts::all(window.get()))
            if (hud->isVisible() && hud->detailsLabelText() == QStringLiteral("加载中.."))
                return false;
    return true;
}

int ScreenFixture::seen(const QString& action) const {
    return int(server->requests(action).size());
}

QJsonObject ScreenFixture::fields(const QString& action, int index) const {
    return RequestLog::fields(server->requests(action), index);
}

void ScreenFixture::script(const QString& action, QJsonObject how) const {
    how.insert("path", action);
    server->script(how);
}
