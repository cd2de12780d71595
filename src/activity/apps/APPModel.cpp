/*
 * Fills an APPModel from a server dictionary through a table that maps each key to a
 * pointer-to-member, so each known key writes straight into its QString field. The table is built
 * once, on first use, as a function-local static. Unknown keys are logged and skipped, and each
 * value passes through Reply::text before it is stored.
 */
#include "activity/apps/APPModel.h"

#include "core/net/Reply.h"
#include "platform/services/Log.h"

#include <QHash>

namespace {
using Field = QString APPModel::*;
const QHash<QString, Field>& fields() {
    static const QHash<QString, Field> table{
        {QStringLiteral("address"), &APPModel::address},
        {QStringLiteral("args1"), &APPModel::args1},
        {QStringLiteral("args2"), &APPModel::args2},
        {QStringLiteral("args3"), &APPModel::args3},
        {QStringLiteral("args4"), &APPModel::args4},
        {QStringLiteral("args5"), &APPModel::args5},
        {QStringLiteral("clickNum"), &APPModel::clickNum},
        {QStringLiteral("id"), &APPModel::id},
        {QStringLiteral("introduction"), &APPModel::introduction},
        {QStringLiteral("isRelease"), &APPModel::isRelease},
        {QStringLiteral("name"), &APPModel::name},
        {QStringLiteral("pager"), &APPModel::pager},
        {QStringLiteral("photo"), &APPModel::photo},
        {QStringLiteral("version"), &APPModel::version},
    };
    return table;
}
} // namespace

void APPModel::setValuesForKeysWithDictionary(const QVariantMap& dictionary) {
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        const auto field = fields().constFind(it.key());
        if (field == fields().constEnd()) {
            qCDebug(lcDiag) << "undefinedKey :" << it.key();
            continue;
        }
        // Writes through the member pointer, so the "name" entry lands in this->name.
        this->*(*field) = Reply::text(it.value());
    }
}
