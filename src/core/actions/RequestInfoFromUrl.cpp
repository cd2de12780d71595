/*
 * Implements the shared facade: each request goes through ServerAction::start, and the item of the
 * latest one is kept. The message-centre entry sends the member level, the user's job number, the
 * header and the type to a fixed action and announces the outcome. Sharing first builds the title,
 * link, image and text from the content, refusing content whose kind does not match the share
 * type, then opens the share sheet and shows an alert on success or failure.
 */
#include "core/actions/RequestInfoFromUrl.h"

#include "core/net/Reply.h"
#include "core/net/RequestListener.h"
#include "core/net/ServerAddress.h"
#include "core/store/NewsModel.h"
#include "core/store/SettingsKeys.h"
#include "core/store/UserInfoManager.h"
#include "platform/services/Config.h"
#include "platform/services/Log.h"
#include "platform/services/SocialClient.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlertView.h"

#include <optional>

namespace {
QString shareText(const QString& title, const QString& link) {
    // Title "A" and link "L", for example, give "A \n\nL": a space, a blank line, then the link.
    return QStringLiteral("%1 \n\n%2").arg(title, link);
}

std::optional<ShareContent> shareContentFor(const QString& type, const QVariant& content) {
    ShareContent share;
    // The activity type needs a QVariantMap and every other type a NewsModel, checked by exact
    // metatype, so content of the wrong kind yields nullopt rather than empty fields.
    if (type == QLatin1String(RequestInfoFromUrl::kActivityShareType)) {
        if (content.metaType().id() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap activity = content.toMap();
        share.title = Reply::text(activity, QStringLiteral("title"));
        // An activity shares the configured download page as its link, and its "url" field becomes
        // the image.
        share.url = Config::instance().string(QStringLiteral("app/downloadPage"));
        share.image = Reply::text(activity, QStringLiteral("url"));
    } else {
        if (content.metaType() != QMetaType::fromType<NewsModel>())
            return std::nullopt;
        const NewsModel news = content.value<NewsModel>();
        share.title = news.title();
        share.url = ServerAddress::resourceUrl(news.url());
        // A news item's args2, when set, is resolved into the image; when empty, the default share
        // image is used.
        share.image = news.args2().isEmpty() ? ServerAddress::defaultShareImage()
                                             : ServerAddress::resourceUrl(news.args2());
    }
    share.text = shareText(share.title, share.url);
    return share;
}
} // namespace

RequestInfoFromUrl& RequestInfoFromUrl::sharedInstance() {
    // Allocated once and never deleted, so the instance lives until the process ends; the
    // initialisation of a function-local static runs only once.
    static RequestInfoFromUrl* instance = new RequestInfoFromUrl;
    return *instance;
}

void RequestInfoFromUrl::requestInfoOfDictionary(const QVariantMap& dictionary,
                                                 const QString& action, SuccessBlock success,
                                                 ErrorBlock error, QObject* context,
                                                 SuccessBlock stored,
                                                 const QList<int>& storedCodes) {
    // The registry holds the earlier item until it has answered; replacing ours stops nothing.
    m_netItem = ServerAction::start(dictionary, action, std::move(success), std::move(error), this,
                                    context, std::move(stored), storedCodes);
}

void RequestInfoFromUrl::onMessageHeader(const QString& header, const QString& messageType) {
    const QVariantMap fields{
        {QStringLiteral("jurisdiction"), UserDefaults::standard().string(Keys::MemberLevel)},
        {QStringLiteral("messageType"), messageType},
        {QStringLiteral("args1"), UserInfoManager::sharedInstance().getUserJobNumber()},
        {QStringLiteral("messageHeader"), header},
    };
    requestInfoOfDictionary(
        fields, QStringLiteral("messagecenter/getMessageSave_app.do"),
        [](const QVariant& reply) {
            qCDebug(lcDiag).noquote() << "---" << Log::masked(reply);
            // Only a reply that says so counts as recorded.
            RequestAnnouncer::message(Reply::outcome(reply) == Reply::Outcome::Accepted
                                          ? QStringLiteral("记录成功")
                                          : QStringLiteral("记录失败"));
        },
        [](const QXNetworkError&) { RequestAnnouncer::message(QStringLiteral("记录失败")); });
}

void RequestInfoFromUrl::onMultiShareButtonClicked(const QString& type, const QVariant& content) {
    const std::optional<ShareContent> share = shareContentFor(type, content);
    // Content of the wrong kind is only logged; no sheet opens and the user sees nothing.
    if (!share) {
        qCDebug(lcDiag) << "share: content of the wrong kind for type" << type;
        return;
    }
    SocialClient::sharedInstance().showShareSheet(
        *share, {}, [](SocialState state, const QString& error) {
            // Any other state shows no alert; only the failure alert carries the error text.
            if (state == SocialState::Success)
                AlertView::showAlert(QStringLiteral("分享成功"), QString(),
                                     {QStringLiteral("确定")});
            else if (state == SocialState::Fail)
                AlertView::showAlert(QStringLiteral("分享失败"), error, {QStringLiteral("OK")});
        });
}
