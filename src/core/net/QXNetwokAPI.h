#pragma once

#include "core/net/QXNetworkItem.h"

// The member sign-in sent through the request registry.
// Nothing calls it yet: the sign-in screen sends its own QXNetworkItem.
class QXNetwokAPI {
public:
    // Posts "memberName" and "password" to "mem/log_app.do" (wait toast, 30 s time-out, blocks on
    // the main thread).
    static void loginByMemberName(const QString& memberName, const QString& password,
                                  QXNetworkItem::SuccessBlock successBlock,
                                  QXNetworkItem::FailureBlock failureBlock, bool showHUD);
};
