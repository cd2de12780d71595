#pragma once

#include <QString>
#include <QVariant>

// The toast a screen shows for a server reply that is not a success.
namespace ReplyToast {
// Whether a refused reply without a "msg" still shows its (empty) box, as some screens always did.
enum class EmptyMessage { Skipped, Shown };

// True when the reply reads status 0. Otherwise false after a toast: unreadable for a reply
// without a status (an error page, not JSON), else the reply's "msg".
bool succeeded(const QVariant& reply, const QString& unreadable,
               EmptyMessage empty = EmptyMessage::Skipped);
} // namespace ReplyToast
