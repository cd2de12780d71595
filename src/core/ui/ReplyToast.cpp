#include "core/ui/ReplyToast.h"

#include "core/net/Reply.h"
#include "core/ui/WaitVC.h"

namespace ReplyToast {

bool succeeded(const QVariant& reply, const QString& unreadable, EmptyMessage empty) {
    const std::optional<int> status = Reply::status(reply);
    if (!status) {
        WaitVC::showWaitViewWithMessage(unreadable);
        return false;
    }
    if (*status == 0)
        return true;
    const QString msg = Reply::message(reply);
    if (!msg.isEmpty() || empty == EmptyMessage::Shown)
        WaitVC::showWaitViewWithMessage(msg);
    return false;
}

} // namespace ReplyToast
