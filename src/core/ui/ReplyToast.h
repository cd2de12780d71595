#pragma once

#include "core/net/Reply.h"

#include <QString>
#include <QVariant>

// The one place a screen's toast for a server reply is decided: each outcome shows what the
// screen asks for, and the outcome comes back for what the screen does next.
namespace ReplyToast {
// What a refused reply shows.
enum class Refusal {
    Message,          // its "msg", when it has one
    MessageEvenEmpty, // its "msg", the bare box when it has none (as some screens always did)
    Text,             // the screen's own text (Toasts::refusedText)
    Silent,
};

struct Toasts {
    QString unreadable; // for a reply without a status (an error page, not JSON); none when null
    Refusal refused = Refusal::Message;
    QString refusedText;          // what Refusal::Text shows
    bool acceptedMessage = false; // an accepted reply's "msg" shows too, when it has one
};

// The reply's outcome by the status under key, after its toast.
Reply::Outcome show(const QVariant& reply, const Toasts& toasts,
                    const QString& key = QStringLiteral("status"));
// show() came to Accepted.
bool accepted(const QVariant& reply, const Toasts& toasts,
              const QString& key = QStringLiteral("status"));
} // namespace ReplyToast
