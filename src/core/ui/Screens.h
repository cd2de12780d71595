#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

class NewsModel;
class ViewController;

// The screen directory: a screen of one subsystem opens a screen of another by name, so that
// no subsystem includes another's headers. The application fills it at start
// (AppScreens::defineAll); a name nobody defined makes nothing.
namespace Screens {

using Factory = std::function<ViewController*(const QVariantMap& args)>;
using DetailFactory = std::function<ViewController*(const NewsModel& model)>;

void define(const QString& name, Factory factory);
void defineDetail(DetailFactory factory);
bool has(const QString& name);

// A new screen, or nullptr when no factory is defined for name.
ViewController* make(const QString& name, const QVariantMap& args = {});
// Pushes a new screen onto from's navigation stack; false (and nothing made) when there is
// no such screen or no stack.
bool push(ViewController* from, const QString& name, const QVariantMap& args = {});

// The news detail screen for a news item (nullptr when not defined). An opener that counts the
// click calls its slot numberPlus(QString comment, QString clicks) by name with the reply.
ViewController* detail(const NewsModel& model);

// Names of the screens opened across subsystems.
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
inline const QString WeatherReport = QStringLiteral("weatherReport");
inline const QString AppRecommend = QStringLiteral("appRecommend");
// args "newsId" and "title" (the news item's); the screen emits commentSaved() after each saved
// comment, which an opener connects to by name.
inline const QString CommentList = QStringLiteral("commentList");
inline const QString SetPassword = QStringLiteral("setPassword");
inline const QString OwnProfile = QStringLiteral("ownProfile");
inline const QString HeadImage = QStringLiteral("headImage");
inline const QString Feedback = QStringLiteral("feedback");
// args "title", "info" and "time": the texts the page shows.
inline const QString SystemMessage = QStringLiteral("systemMessage");

} // namespace Screens
