#pragma once

#include "support/ScreenFixture.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

// Every place the application sends a server action from, and the way a user gets there: the
// table the request suites run over.
namespace ScreenRoutes {

constexpr int kWait = 30000;

// What a refused reply ({"status":"1","msg":words}) shows: the server's own words, a text of
// the screen's own, or nothing.
inline const QString kServersWords = QStringLiteral("<msg>");

// The platform sign-in's path on the server: it is sent by address, not by an action's name.
inline const QString kPlatformSignIn =
    QStringLiteral("/dravenholt/administration/externalmem/log_app.do");

// Where a route leaves the user: the control whose tap sends the action (none when reaching the
// screen sends it), and the fields the request must carry, read from the row or item tapped or
// opened.
struct Sending {
    QPointer<QWidget> control;
    QJsonObject fields;
};

struct Route {
    const char* name;
    QString action;
    // The file under src/ whose code sends it.
    QString source;
    QString refusal;
    // Its answer belongs to a screen the user can leave while it is on its way: not the home
    // screen's (the stack's root), nor the offline download's or the message record's, which
    // outlive the screens that started them.
    bool leavable;
    // Opens the screens on the way as a user would; the last step is left to the caller.
    std::function<Sending(const ScreenFixture&)> reach;
    // A request that is no server action (a picture, the weather service) names the request
    // layer's entry it goes through (see entryPlaces()); its action is then its path on the
    // server.
    QString via = {};
    // Where the request is sent by a shared place on behalf of a caller (the detail opener),
    // the caller's file under src/.
    QString from = {};
    // The service's own refusal with "%1" for its words, where it is not the news server's
    // envelope.
    QString refusedBody = {};
};

const QList<Route>& routes();
// The row whose name starts the current data tag ("<name>: ...").
const Route& current();

// The places the source tree sends an action from, as "action @ file under src/": every
// action's name sent from a literal, and the platform sign-in's address. Places with no screen
// to reach them through are left out with their reason in the suite.
QSet<QString> sendingPlaces();
inline QString place(const QString& action, const QString& source) {
    return action + QStringLiteral(" @ ") + source;
}
// Every use of the request layer's entries (the clients every request goes out through, and the
// senders built on them) outside the layer, as "entry @ file under src/".
QSet<QString> entryPlaces();
// The files outside the request layer that make a network client of their own: a request there
// would pass every table.
QStringList clientsOutsideTheLayer();
// The callers of a place that sends on behalf of others, as "caller file -> place".
QSet<QString> callerPlaces();
inline QString calledFrom(const QString& caller, const QString& sendingPlace) {
    return caller + QStringLiteral(" -> ") + sendingPlace;
}
// The places a route covers: its action's place, or its entry's place; for a route whose
// action is sent through an entry of the layer that carries server actions, that entry's
// places in its file too.
QSet<QString> covered(const Route& r);

// The screen directory and the keyboard, set up as the application does at start; once a suite.
void startApplication();
// A world for one route: a new fixture, the member every route acts as signed in, the stack
// shown; nullptr when the stack does not show.
std::unique_ptr<ScreenFixture> start();
// Takes the world down with the album's and the platforms' scripts a route may have left.
void finish(std::unique_ptr<ScreenFixture>& f);

} // namespace ScreenRoutes
