#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Reading the server's reply envelope and the values inside it. Every reader of a reply goes
// through these, so that a missing key, a wrong type or a reply that is not JSON never breaks a
// caller.
namespace Reply {
// What a reply comes to. Screens decide by outcome() (or ReplyToast, which shows its toast),
// never by reading the status themselves.
enum class Outcome {
    Unreadable, // no readable status: an error page, not JSON, no status key; as a lost connection
    Refused,    // a status other than 0
    Accepted,   // status 0
};
// The outcome by the status under key ("status", or "state" for the platform sign-in).
Outcome outcome(const QVariant& reply, const QString& key = QStringLiteral("status"));
// A refusal under this status in particular, for the few actions whose refusals differ by code
// (the draw's answers, the quiz's failure, the traffic restrictions' only failure).
bool refusedWith(const QVariant& reply, int status);

// The integer status under key: present only when reply is an object and the value is a whole
// number or the text of one ("0" and 0 alike). What outcome() reads.
std::optional<int> status(const QVariant& reply, const QString& key = QStringLiteral("status"));
// outcome() is Accepted.
bool isSuccess(const QVariant& reply, const QString& key = QStringLiteral("status"));
// The reply's "msg" as text (null when missing).
QString message(const QVariant& reply);

// A value as text: text as it is, a number as its text (123 -> "123", 1.5 -> "1.5"), a boolean
// as "1" or "0"; null, missing, lists and objects give a null string.
QString text(const QVariant& value);
QString text(const QVariant& object, const QString& key);
// The value under key when it is an object or an array; empty otherwise.
QVariantMap object(const QVariant& object, const QString& key);
QVariantList array(const QVariant& object, const QString& key);
// The integer value of a text or number under key (as the server's counts and codes); 0 when
// missing or unreadable.
int integer(const QVariant& object, const QString& key);
} // namespace Reply
