#pragma once

#include <QString>

// The names of the settings-store entries shared by the screens. Each name stands here once;
// code reads and writes the store through these constants.
namespace Keys {

inline const QString JobNumber = QStringLiteral("jobNumber"); // present while signed in
inline const QString MemberLevel = QStringLiteral("memberLevel");
inline const QString Id = QStringLiteral("id");
inline const QString Name = QStringLiteral("name");
inline const QString Nickname = QStringLiteral("nickname");
inline const QString FigureURL = QStringLiteral("figureURL");
inline const QString Gender = QStringLiteral("gender");
inline const QString DayOrNight = QStringLiteral("dayOrNight"); // true at night
inline const QString Font = QStringLiteral("font");             // "小", "中" or "大"
inline const QString HaveNewMessage = QStringLiteral("haveNewMessage");
inline const QString HandPwdOpen = QStringLiteral("handPwdOpen");
inline const QString FirstGuideShow = QStringLiteral("FirstGuideShow");
inline const QString DeviceToken = QStringLiteral("deviceToken");
inline const QString MyUser = QStringLiteral("myUser");
inline const QString AllSecond = QStringLiteral("allSecond");

inline const QString TPuserID = QStringLiteral("TPuserID");
inline const QString TPnickname = QStringLiteral("TPnickname");
inline const QString TPgender = QStringLiteral("TPgender");
inline const QString TPfigureURL = QStringLiteral("TPfigureURL");
inline const QString TPprovince = QStringLiteral("TPprovince");
inline const QString TPcity = QStringLiteral("TPcity");
inline const QString Country = QStringLiteral("country");

} // namespace Keys

// The sign-in state: a job number is stored.
bool isSignedIn();
