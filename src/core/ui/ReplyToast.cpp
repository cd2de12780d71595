/*
 * Turns a reply's outcome into at most one toast through WaitVC, chosen first by the outcome and
 * then by the screen's Toasts. The outcome comes back unchanged so the screen can act on it;
 * accepted only narrows it to a yes or no.
 */
#include "core/ui/ReplyToast.h"

#include "core/ui/WaitVC.h"

namespace ReplyToast {

Reply::Outcome show(const QVariant& reply, const Toasts& toasts, const QString& key) {
    const Reply::Outcome outcome = Reply::outcome(reply, key);
    switch (outcome) {
    case Reply::Outcome::Unreadable:
        WaitVC::showMessageIfAny(toasts.unreadable);
        break;
    case Reply::Outcome::Refused:
        switch (toasts.refused) {
        case Refusal::Message:
            WaitVC::showMessageIfAny(Reply::message(reply));
            break;
        case Refusal::MessageEvenEmpty:
            WaitVC::showWaitViewWithMessage(Reply::message(reply));
            break;
        case Refusal::Text:
            WaitVC::showMessageIfAny(toasts.refusedText);
            break;
        case Refusal::Silent:
            break;
        }
        break;
    case Reply::Outcome::Accepted:
        // An accepted reply stays silent unless the screen asked for its message.
        if (toasts.acceptedMessage)
            WaitVC::showMessageIfAny(Reply::message(reply));
        break;
    }
    return outcome;
}

bool accepted(const QVariant& reply, const Toasts& toasts, const QString& key) {
    return show(reply, toasts, key) == Reply::Outcome::Accepted;
}
} // namespace ReplyToast
