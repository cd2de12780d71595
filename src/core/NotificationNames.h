#pragma once

#include <QString>

// The names of the notifications the screens post and observe, each named once.
namespace Notifications {

inline const QString ChangeWeather = QStringLiteral("changeWeather");
inline const QString ShowHud = QStringLiteral("show_hud");
inline const QString HideHud = QStringLiteral("hide_hud");
inline const QString NightMode = QStringLiteral("nightMode");
// The window's full-screen video player appearing and going away.
inline const QString WindowDidBecomeVisible =
    QStringLiteral("UIWindowDidBecomeVisibleNotification");
inline const QString WindowDidBecomeHidden = QStringLiteral("UIWindowDidBecomeHiddenNotification");

} // namespace Notifications
