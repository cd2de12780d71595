#include "account/personal/PersonalProfile.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "platform/services/Log.h"
#include "platform/services/UserDefaults.h"

PersonalProfile::PersonalProfile(QObject* screen, Received received)
    : m_screen(screen), m_received(std::move(received)) {}

void PersonalProfile::request() {
    const QVariantMap params{{Keys::Id, UserDefaults::standard().string(Keys::Id)}};
    qCDebug(lcDiag).noquote()
        << QStringLiteral("id ----- %1").arg(params.value(Keys::Id).toString());
    // The screen owns this part: while it lives, so does the part.
    const QPointer<QObject> screen = m_screen;
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("mem/getMember_app.do")), params,
        QXNetworkItem::Options{
            .hashValue = 1, .showHUD = true, .stored = [](const QVariant& reply) { keep(reply); }},
        [this, screen](const QVariant& reply) {
            if (screen)
                this->reply(reply);
        },
        [screen](const QXNetworkError&) {
            if (screen)
                WaitVC::showWaitViewWithMessage(QStringLiteral("请求失败!"));
        });
    QXNetworkItem::setLastRequest(item);
    item->start();
}

void PersonalProfile::reply(const QVariant& reply) {
    qCDebug(lcDiag) << "personal info returnData :" << Log::masked(reply);
    // No envelope at all: as a transport failure.
    if (!ReplyToast::accepted(reply, {.unreadable = QStringLiteral("请求失败!"),
                                      .refused = ReplyToast::Refusal::MessageEvenEmpty}))
        return;
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    // Only a member record replaces what is stored and shown: an accepted reply without one
    // (no data, a list, a record without the name) is a failed request.
    if (data.typeId() != QMetaType::QVariantMap ||
        Reply::text(data, QStringLiteral("name")).isNull()) {
        qCDebug(lcDiag) << "personal info: no member record in the reply";
        WaitVC::showWaitViewWithMessage(QStringLiteral("请求失败!"));
        return;
    }
    m_record = data.toMap();
    if (m_received)
        m_received(m_record);
}

void PersonalProfile::keep(const QVariant& reply) {
    const QString name =
        Reply::text(Reply::object(reply, QStringLiteral("data")), QStringLiteral("name"));
    if (!name.isNull())
        UserDefaults::standard().set(Keys::Name, name);
}
