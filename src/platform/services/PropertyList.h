#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// XML property lists, converted to and from QVariant trees:
//   dict <-> QVariantMap, array <-> QVariantList, string <-> QString, integer <-> qlonglong
//   (qulonglong above the signed range), real <-> double, true/false <-> bool,
//   date <-> QDateTime (UTC), data <-> QByteArray.
// A malformed document is an error (invalid QVariant and a message), never a crash.
namespace PropertyList {
QVariant fromData(const QByteArray& xml, QString* error = nullptr);
QVariant read(const QString& path, QString* error = nullptr);

// Empty on error: a value with no property-list type (an unset QVariant among them).
QByteArray toData(const QVariant& value, QString* error = nullptr);
// Writes atomically: the old file stays as it was unless the whole new one was written.
bool write(const QString& path, const QVariant& value, QString* error = nullptr);
} // namespace PropertyList
