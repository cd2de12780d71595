#pragma once

#include <QLoggingCategory>
#include <QVariant>

// Diagnostic lines (reply dumps and the like). Off unless enabled with
// QT_LOGGING_RULES="lanfeng.diag.debug=true". Never log a secret, even here.
Q_DECLARE_LOGGING_CATEGORY(lcDiag)

namespace Log {
// A reply, a form or a push as a log line may show it: the value of every field whose name says
// it holds a secret (a token, a password or passcode, a secret key, the ID-card characters, or
// a name the configuration lists under "log/secretFields") is masked, in objects and lists at
// any depth, and so is every secret query value of an http(s) address among them. Dumps of data
// from the server or the user go through this, whatever their level. Every configured secret
// (Config::secretValues) is masked wherever it appears in a text, whatever field holds it.
QVariant masked(const QVariant& value);
// An address as a log line may show it: the value of every query item whose name is a secret
// field is masked, and so is every configured secret. Every address that reaches a log line
// goes through this.
QString maskedAddress(const QString& address);
// A text as a log line may show it: every configured secret in it is masked. A configured value
// that a log line shows goes through this.
QString maskedText(const QString& text);
// True for a field name that holds a secret, as masked() reads it.
bool isSecretField(const QString& name);
} // namespace Log
