/*
 * Uses Reply::text, so stored values turn into text exactly as reply values do.
 */
#include "core/store/StoreValue.h"

#include "core/net/Reply.h"

namespace StoreValue {
QString text(const QVariant& value) {
    return Reply::text(value);
}
} // namespace StoreValue
