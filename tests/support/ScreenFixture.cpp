/*
 * Builds each test's screen world and answers the tests' questions about it. The constructor makes
 * the data folder and, unless told otherwise, the local server. showStack/showWindow replace the
 * window, and nav points at the stack showStack made. settle() is the shared wait: it flushes
 * posted events and ends only after ActivityMonitor reports idle, no single-shot timer is pending,
 * and a quiet period has passed. Watch records the stack, the visible screen and the request
 * counts when it is made; happened() settles and then lists what changed since.
 */
#include "support/ScreenFixture.h"

#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/HudView.h"
#include "support/RequestLog.h"
#include "support/Slides.h"
#include "support/Toasts.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>

ScreenFixture::ScreenFixture(Server server) : env(std::make_unique<TestEnv>()) {
    if (server == Server::Local)
        this->server = std::make_unique<TestServer>();
    // As the application does at start.
    WaitVC::followRequests();
}

// sendPostedEvents with DeferredDelete destroys the screens queued by deleteLater now, not on a
// later event-loop turn, so they are gone before server and env are reset.
ScreenFixture::~ScreenFixture() {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.reset();
    env.reset();
}

// A null root becomes a plain ViewController, so the stack always has a bottom screen; nav is set
// even when the window is not exposed.
bool ScreenFixture::showStack(ViewController* root) {
    auto* stack = new NavigationController(root ? root : new ViewController);
    const bool shown = showWindow(stack);
    nav = stack;
    return shown;
}

bool ScreenFixture::showWindow(ViewController* root) {
    // Resetting first destroys the old window before the new one exists, so two windows never
    // overlap.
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
    // A screen that is sliding sits away from the window's origin, so its top-left must map to
    // (0,0). Widgets that are not a ViewController, or have no stack, are judged by position and
    // visibility alone.
    if (!screen || !screen->isVisible() || screen->mapTo(window.get(), QPoint()) != QPoint())
        return false;
    const auto* vc = qobject_cast<const ViewController*>(screen);
    const NavigationController* stack = vc ? vc->navigationController() : nullptr;
    return !stack || !sliding(stack);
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

// Only a visible HUD whose details text is exactly the loading text counts as busy; any other HUD
// is ignored.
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

int ScreenFixture::pendingSingleShots() {
    // QTimer::singleShot with a delay waits as a child of the thread's event dispatcher until it
    // fires or its receiver goes: a late effect started that way counts, however it was delayed.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    if (!dispatcher)
        return 0;
    int pending = 0;
    // Each direct child of the dispatcher with at least one registered timer counts once. For
    // example, two delayed singleShot calls not yet fired give 2.
    for (QObject* shot : dispatcher->findChildren<QObject*>(Qt::FindDirectChildrenOnly))
        if (!dispatcher->registeredTimers(shot).isEmpty())
            ++pending;
    return pending;
}

bool ScreenFixture::settle(int waitMs) {
    // A reply's handler runs before its request counts as ended; what it posts runs next. The
    // quiet period lets a chain of posted calls, each starting the next, come to its end.
    constexpr int kQuietMs = 100;
    QElapsedTimer quiet;
    return QTest::qWaitFor(
        [&quiet] {
            QCoreApplication::sendPostedEvents();
            // Any activity invalidates the clock, so the quiet period restarts. For example, a
            // request ends, and 50 ms later a posted call starts a timer: counting begins again
            // once that timer has fired.
            if (!ActivityMonitor::idle() || pendingSingleShots() > 0) {
                quiet.invalidate();
                return false;
            }
            if (!quiet.isValid())
                quiet.start();
            return quiet.elapsed() >= kQuietMs;
        },
        waitMs);
}

// m_requests is the server log's length at this moment; m_inFlight is the number of requests still
// in flight, which may reach the log later.
ScreenFixture::Watch::Watch(const ScreenFixture& fixture)
    : m_fixture(&fixture), m_toasts(std::make_unique<Toasts::ToastRecorder>()),
      m_requests(fixture.server ? fixture.server->requests().size() : 0),
      m_inFlight(ActivityMonitor::requests()) {
    if (fixture.nav)
        for (ViewController* screen : fixture.nav->viewControllers())
            m_stack << screen;
    if (fixture.window)
        m_visible = fixture.window->visibleViewController();
}

ScreenFixture::Watch::~Watch() = default;
ScreenFixture::Watch::Watch(Watch&&) noexcept = default;

QStringList ScreenFixture::Watch::happened(int waitMs) const {
    QStringList out;
    if (!settle(waitMs))
        out << QStringLiteral("not idle after %1 ms").arg(waitMs);
    for (const QString& text : m_toasts->messages())
        out << QStringLiteral("toast \"%1\"").arg(text);
    const ScreenFixture& f = *m_fixture;
    if (f.nav) {
        const QList<ViewController*> now = f.nav->viewControllers();
        // Compared index by index: any screen at a new index, or differing from the one recorded
        // there, is listed as pushed. A pop alone lists nothing.
        for (qsizetype i = 0; i < now.size(); ++i)
            if (i >= m_stack.size() || now.at(i) != m_stack.at(i))
                out << QStringLiteral("pushed %1").arg(now.at(i)->metaObject()->className());
    }
    if (f.window) {
        ViewController* visible = f.window->visibleViewController();
        // A screen counts as presented only when it is visible now, was not visible before, and is
        // in neither the old nor the current stack.
        if (visible && visible != m_visible && !m_stack.contains(visible) &&
            !(f.nav && f.nav->viewControllers().contains(visible)))
            out << QStringLiteral("presented %1").arg(visible->metaObject()->className());
    }
    if (f.server) {
        const QJsonArray requests = f.server->requests();
        // Skips the requests already logged plus those in flight at the start. For example, with 3
        // logged and 1 in flight, listing starts at index 4.
        for (qsizetype i = m_requests + m_inFlight; i < requests.size(); ++i)
            out << QStringLiteral("request %1")
                       .arg(requests.at(i).toObject().value("path").toString());
    }
    return out;
}

QStringList ScreenFixture::leaveAndSettle(int waitMs, const std::function<void()>& then) {
    // The root is never popped. Flushing deferred deletes destroys the popped screen before the
    // watch begins.
    if (nav && nav->viewControllers().size() > 1) {
        nav->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const Watch watch(*this);
    if (then)
        then();
    return watch.happened(waitMs);
}

void ScreenFixture::shoot(const QString& name) const {
    // The width goes into the file name: "home" shot in a window 375 wide becomes "home-375.png".
    const QString dir = qEnvironmentVariable("LF_SCREENSHOTS");
    if (!dir.isEmpty() && window)
        window->grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, name).arg(window->width()));
}
