#pragma once

#include <QString>
#include <QVariant>

namespace StoreValue {
// A value from a reply as text: text as it stands (empty text stays non-null), a number as its
// text (123 -> "123", 1.5 -> "1.5"), a boolean as "1" or "0". JSON null, a list, a map or an
// unset value give a null QString (unset).
QString text(const QVariant& value);
} // namespace StoreValue
