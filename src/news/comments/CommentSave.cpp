/*
 * Posts a comment, or a reply when bhfJobNumber is set, on one news item for both the comment list
 * and the detail page. The user's job number and nickname come from user defaults, and the item's
 * id and title come from the model. The first reply callback handles the toast, saved() and the
 * message record, and the failure callback only shows a toast. The last callback captures nothing
 * but copied values, so it never touches context; it logs the analytics event and calls counted().
 */
#include "news/comments/CommentSave.h"

#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/FormFields.h"
#include "core/store/NewsModel.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "platform/services/Analytics.h"
#include "platform/services/UserDefaults.h"

namespace CommentSave {
void send(const NewsModel& model, const QString& content, const QString& bhfJobNumber,
          QObject* context, std::function<void()> saved, std::function<void()> counted) {
    const auto& settings = UserDefaults::standard();
    const QString newsid = model.newsid();
    const QString title = model.title();
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"jobNumber", settings.string(Keys::JobNumber)},
                           {"userName", settings.string(Keys::Nickname)},
                           {"content", content},
                           {"newsId", newsid},
                           {"bhfJobNumber", bhfJobNumber},
                           {"args5", QStringLiteral("2")}}),
        QStringLiteral("newsfeedback/getNewsMessageSave_app.do"),
        [newsid, title, saved = std::move(saved)](const QVariant& reply) {
            // The options give one toast text for an unreadable reply and another for a refusal,
            // and the branch below runs only when the reply is accepted.
            if (ReplyToast::accepted(reply,
                                     {.unreadable = QStringLiteral("网络不好,评论失败"),
                                      .refused = ReplyToast::Refusal::Text,
                                      .refusedText = QStringLiteral("评论失败请稍后再试")})) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("评论成功"));
                // Both callbacks may be empty std::function values, so each is tested before it is
                // called.
                if (saved)
                    saved();
                // Written after saved() has run, with the "3" passed as it stands.
                RequestInfoFromUrl::sharedInstance().onMessageHeader(title, QStringLiteral("3"));
            }
        },
        [](const QXNetworkError&) {
            WaitVC::showWaitViewWithMessage(QStringLiteral("网络不好,评论失败"));
        },
        context,
        [newsid, title, counted = std::move(counted)](const QVariant&) {
            // The id and title were copied when the request was sent, so a model changed since
            // then does not alter the event.
            Analytics::event(QStringLiteral("Discuss_Action"),
                             {{QStringLiteral("新闻ID"), newsid}, {QStringLiteral("标题"), title}});
            if (counted)
                counted();
        });
}
} // namespace CommentSave
