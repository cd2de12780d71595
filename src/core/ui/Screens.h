#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class HeadImageDelegate;
class NewsModel;
class QImage;
class ViewController;

// The screen directory: a screen of one subsystem opens a screen of another through it, so that
// no subsystem includes another's headers. Each subsystem defines its own screens
// (NewsScreens, AccountScreens, ActivityScreens); the application has all three do so at start
// (AppScreens::defineAll). An entry nobody defined makes nothing.
//
// A screen opened with arguments has a typed entry, so that the compiler checks every opener;
// a screen opened with none is reached by its name.
namespace Screens {

// True when from stands on a navigation stack.
bool hasStack(ViewController* from);
// Pushes screen onto from's stack, animated; false (and screen deleted) without one.
bool pushOnto(ViewController* from, ViewController* screen);
// Presents the screen named name in a stack of its own, its bar hidden, over the window's root
// (as the sign-in is shown); nothing when there is no window or no such screen.
void presentOverRoot(const QString& name);

// A screen opened with the arguments Args.
template <typename... Args> class Entry {
public:
    using Factory = std::function<ViewController*(Args...)>;

    void define(Factory factory) { m_factory = std::move(factory); }
    bool defined() const { return bool(m_factory); }
    // A new screen, or nullptr when none is defined.
    ViewController* make(Args... args) const { return m_factory ? m_factory(args...) : nullptr; }
    // Pushes a new screen onto from's stack; false (and nothing made) when there is no factory
    // or no stack.
    bool push(ViewController* from, Args... args) const {
        if (!m_factory || !hasStack(from))
            return false;
        ViewController* screen = m_factory(args...);
        return screen && pushOnto(from, screen);
    }

private:
    Factory m_factory;
};

// The comment list of a news item; saved runs after each comment saved there.
Entry<const NewsModel&, std::function<void()>>& commentList();
// The member's own profile: whether the personal centre's header already shows an update, and
// who hears a changed nickname.
Entry<bool, std::function<void(const QString& nickname)>>& ownProfile();
// The avatar upload: the picture shown now, and who hears of the uploaded one (not owned).
Entry<const QImage&, HeadImageDelegate*>& headImage();
// A system message page: the title, text and time it shows.
Entry<const QString&, const QString&, const QString&>& systemMessage();
// The weather report, with the opener's last weather reply (or nothing: it asks itself).
Entry<const QVariant&>& weatherReport();

// Opens a news item over from: the detail pushed, the click counted and the counts of the reply
// shown in it (the news detail's opener). False when nothing opens.
using DetailOpening = std::function<bool(ViewController* from, const NewsModel& model)>;
void defineOpenDetail(DetailOpening opening);
bool openDetail(ViewController* from, const NewsModel& model);

// Screens opened by name. args come only from the automation channel's "open" command.
using Factory = std::function<ViewController*(const QVariantMap& args)>;
void define(const QString& name, Factory factory);
bool has(const QString& name);
// Every name a screen is defined under, sorted.
QStringList names();
// A new screen, or nullptr when no factory is defined for name.
ViewController* make(const QString& name, const QVariantMap& args = {});
// Pushes a new screen onto from's navigation stack; false (and nothing made) when there is
// no such screen or no stack.
bool push(ViewController* from, const QString& name, const QVariantMap& args = {});

// Names of the screens opened across subsystems without arguments.
inline const QString Home = QStringLiteral("home");
inline const QString SignIn = QStringLiteral("signIn");
inline const QString Gesture = QStringLiteral("gesture");
inline const QString Personal = QStringLiteral("personal");
inline const QString Search = QStringLiteral("search");
inline const QString Favorites = QStringLiteral("favorites");
inline const QString MessageCenter = QStringLiteral("messageCenter");
inline const QString Settings = QStringLiteral("settings");
inline const QString ActivityCenter = QStringLiteral("activityCenter");
inline const QString Limit = QStringLiteral("limit");
inline const QString AppRecommend = QStringLiteral("appRecommend");
inline const QString SetPassword = QStringLiteral("setPassword");
inline const QString Feedback = QStringLiteral("feedback");

} // namespace Screens
