#pragma once

#include "core/net/QXNetworkItem.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// A server action sent by name: the API base is added, the fields go as a form POST with the
// "加载中.." toast, and the parsed reply comes back. The request behind
// RequestInfoFromUrl::requestInfoOfDictionary and UserInfoManager's; screens use those.
namespace ServerAction {
using SuccessBlock = std::function<void(const QVariant& reply)>;
using ErrorBlock = std::function<void(const QXNetworkError& error)>;

// Builds and starts the request; any block may be empty. delegate is the item's delegate
// (for the registry); when context is given and gone before the reply, neither success nor
// error runs. stored is the accepted reply's change to stored state: it runs whether or not
// the context is still there (QXNetworkItem::Options::stored), and for the statuses of
// storedCodes too (Options::storedCodes).
QXNetworkItem::Ptr start(const QVariantMap& dictionary, const QString& action, SuccessBlock success,
                         ErrorBlock error, QObject* delegate, QObject* context,
                         SuccessBlock stored = {}, const QList<int>& storedCodes = {});
} // namespace ServerAction
