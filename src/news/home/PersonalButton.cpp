/*
 * Drives the right button of the navigation bar and its badge. A tap opens the personal screen, or
 * sign-in when the user is not signed in. checkMessage asks the message center for the user's
 * messages. keepNewMessage gets the reply through the item's stored option and may store a
 * new-message flag. On success, updateBadge shows a breathing red dot if that flag exists and
 * clears it otherwise.
 */
#include "news/home/PersonalButton.h"

#include "core/net/FormFields.h"
#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "core/ui/WaitVC.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/BadgeView.h"

#include <QAbstractButton>

PersonalButton::PersonalButton(QXBaseViewController* screen) : QObject(screen), m_screen(screen) {
    // A screen without a right button gets no tap handling.
    if (QAbstractButton* button = screen->rightBtn())
        connect(button, &QAbstractButton::clicked, this, &PersonalButton::enterRightNavigation);
}

void PersonalButton::enterRightNavigation() {
    if (m_screen)
        Screens::push(m_screen, isSignedIn() ? Screens::Personal : Screens::SignIn);
}

void PersonalButton::checkMessage() {
    const UserDefaults& defaults = UserDefaults::standard();
    const QVariantMap params =
        fieldsUntilAbsent({{"jurisdiction", defaults.string(Keys::MemberLevel)},
                           {"messageType", QStringLiteral("3")},
                           {"args1", defaults.string(Keys::JobNumber)}});
    // The callbacks check a guarded pointer, so a reply that arrives after this object is gone
    // does nothing.
    QPointer<PersonalButton> self(this);
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("messagecenter/messagecenterList_app.do")), params,
        QXNetworkItem::Options{.delegate = this,
                               .hashValue = 1,
                               .stored = [](const QVariant& reply) { keepNewMessage(reply); }},
        [self](const QVariant&) {
            if (self)
                self->updateBadge();
        },
        [self](const QXNetworkError&) {
            if (self)
                WaitVC::showWaitViewWithMessage(QStringLiteral("消息请求失败"));
        });
    item->start();
}

// Sets the flag on the first record whose bhfJobNumber equals the stored job number and whose
// args5 is 2. With no job number stored, nothing matches. This function only sets the flag and
// never clears it.
void PersonalButton::keepNewMessage(const QVariant& reply) {
    UserDefaults& defaults = UserDefaults::standard();
    const QString jobNumber = defaults.string(Keys::JobNumber);
    for (const QVariant& record : Reply::array(reply, QStringLiteral("data"))) {
        if (!jobNumber.isNull() &&
            Reply::text(record, QStringLiteral("bhfJobNumber")) == jobNumber &&
            Reply::integer(record, QStringLiteral("args5")) == 2) {
            defaults.set(Keys::HaveNewMessage, QStringLiteral("1"));
            defaults.synchronize();
            return;
        }
    }
}

void PersonalButton::updateBadge() {
    if (!m_screen)
        return;
    // The dot depends on whether the flag is present, not on its value.
    if (UserDefaults::standard().contains(Keys::HaveNewMessage))
        BadgeView::showBadge(m_screen->imageViewRight(), BadgeView::Style::RedDot, 1,
                             BadgeView::Animation::Breathe);
    else
        BadgeView::clearBadge(m_screen->imageViewRight());
}
