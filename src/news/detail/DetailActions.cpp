/*
 * Runs the detail page's network actions and pushes their results into the footer set by
 * setFooter. isSaveNow loads the favourite state and like count, requestComments loads the comment
 * list, and like, favourite, share, comment up-vote and submit act on the item. m_model is a
 * reference to the screen's record and is read afresh at each request. Pending flags and the
 * m_dinging id set keep each action to one request in flight. Replies that change the footer check
 * m_footer, or a captured QPointer to it, before using it.
 */
#include "news/detail/DetailActions.h"

#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/FormFields.h"
#include "core/net/JsonHandler.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "news/cells/CommentRecord.h"
#include "news/comments/CommentSave.h"
#include "news/detail/DetailComments.h"
#include "news/detail/DetailFooter.h"
#include "platform/services/Analytics.h"
#include "platform/services/FormClient.h"
#include "platform/services/UserDefaults.h"

namespace {
// The news id and title attributes shared by the favourite and share analytics events.
QVariantMap newsAttributes(const NewsModel& model) {
    return {{QStringLiteral("新闻ID"), model.newsid()}, {QStringLiteral("标题"), model.title()}};
}

QString userSetting(const QString& key) {
    return UserDefaults::standard().string(key);
}
} // namespace

DetailActions::DetailActions(QObject* parent, const NewsModel& model, DetailComments* comments)
    : QObject(parent), m_model(model), m_comments(comments), m_formClient(new FormClient(this)) {}

void DetailActions::setFooter(DetailFooter* footer) {
    m_footer = footer;
}

// loaded runs in every path. A reply that is not a map leaves m_isSave and m_goodNum as they were,
// and a network failure sets m_isSave to false.
void DetailActions::isSaveNow(std::function<void()> loaded) {
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"newsid", m_model.newsid()}, {"userid", userSetting(Keys::Id)}}),
        QStringLiteral("favore/getFavoreNews_app.do"),
        [this, loaded](const QVariant& reply) {
            if (reply.typeId() == QMetaType::QVariantMap) {
                // Any answer other than Accepted, a refusal included, counts as not saved.
                m_isSave = Reply::outcome(reply) == Reply::Outcome::Accepted;
                const QVariant data = reply.toMap().value(QStringLiteral("data"));
                if (data.typeId() == QMetaType::QVariantMap) {
                    m_goodNum = Reply::text(data, QStringLiteral("appreciation"));
                    if (m_footer)
                        m_footer->setLikes(m_goodNum);
                }
            }
            loaded();
        },
        [this, loaded](const QXNetworkError&) {
            m_isSave = false;
            loaded();
        },
        this);
}

void DetailActions::requestComments(std::function<void(const QVariantList&)> show) {
    const QPointer<DetailFooter> footer = m_footer;
    m_formClient->post(
        QUrl(ServerAddress::actionUrl(QStringLiteral("newsfeedback/feedback_applist.do"))),
        fieldsUntilAbsent({{"newsId", m_model.newsid()}}), FormClient::Raw, this,
        [this, footer, show](const FormReply& answer) {
            // The footer is captured when the request is sent. If that footer is gone or has been
            // replaced, the reply is dropped, because the new footer asks for its own list.
            if (!footer || footer != m_footer)
                return;
            // Every CR and LF is stripped from the whole body, including any inside string values,
            // before it is parsed as JSON.
            QString text = QString::fromUtf8(answer.data);
            text.remove(QLatin1Char('\r'));
            text.remove(QLatin1Char('\n'));
            // A failed post and unparsable text both give an invalid QVariant and the toast. A
            // refused reply shows nothing.
            const QVariant reply = answer.ok ? JsonHandler::JSONValue(text) : QVariant();
            if (!reply.isValid()) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("加载失败"));
                return;
            }
            if (Reply::outcome(reply) == Reply::Outcome::Accepted)
                show(Reply::array(reply, QStringLiteral("data")));
        });
}

void DetailActions::clickZan() {
    // A second tap while the first is on its way sends nothing more.
    if (m_zanPending)
        return;
    m_zanPending = true;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"id", m_model.newsid()}, {"userid", userSetting(Keys::Id)}}),
        QStringLiteral("newsClassification/getNewZan_app.do"),
        [this](const QVariant& reply) {
            m_zanPending = false;
            if (ReplyToast::accepted(reply, {.unreadable = QStringLiteral("点赞失败")})) {
                // The count stored here carries a prefix, while isSaveNow stores the bare
                // "appreciation" text; either way the footer receives m_goodNum.
                m_goodNum = QStringLiteral("赞:%1").arg(Reply::text(
                    Reply::object(reply, QStringLiteral("data")), QStringLiteral("appreciation")));
                if (m_footer)
                    m_footer->setLikes(m_goodNum);
                WaitVC::showWaitViewWithMessage(QStringLiteral("点赞成功"));
            }
        },
        [this](const QXNetworkError&) {
            m_zanPending = false;
            WaitVC::showWaitViewWithMessage(QStringLiteral("点赞失败"));
        },
        this,
        [newsid = m_model.newsid(), title = m_model.title()](const QVariant&) {
            Analytics::event(QStringLiteral("Zan_Action"), {{QStringLiteral("newsid"), newsid},
                                                            {QStringLiteral("newsTitle"), title}});
        });
}

void DetailActions::collectionRequest() {
    // The server turns the mark over on each request: a second tap meanwhile would undo it.
    if (m_savePending)
        return;
    m_savePending = true;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"id", m_model.newsid()}, {"userid", userSetting(Keys::Id)}}),
        QStringLiteral("newsClassification/getLike_app.do"),
        [this](const QVariant& reply) {
            m_savePending = false;
            // Either answer says what it did in its "data".
            const Reply::Outcome outcome =
                ReplyToast::show(reply, {.unreadable = QStringLiteral("网络问题，请稍后再试！"),
                                         .refused = ReplyToast::Refusal::Silent});
            // An unreadable reply leaves m_isSave and the footer as they were. Otherwise Accepted
            // sets the mark and a refusal clears it.
            if (outcome == Reply::Outcome::Unreadable)
                return;
            m_isSave = outcome == Reply::Outcome::Accepted;
            // The server's "data" text, when there is any, is shown as the message for both
            // answers.
            WaitVC::showMessageIfAny(Reply::text(reply, QStringLiteral("data")));
            if (m_footer)
                m_footer->setSaved(m_isSave);
        },
        [this](const QXNetworkError&) {
            m_savePending = false;
            WaitVC::showWaitViewWithMessage(QStringLiteral("网络问题，请稍后再试！"));
        },
        this,
        [attributes = newsAttributes(m_model)](const QVariant&) {
            Analytics::event(QStringLiteral("Save_Action"), attributes);
        });
}

void DetailActions::myShare() {
    // Sharing requires toShare to be exactly "1"; any other value, an empty one included, gives
    // the toast.
    if (m_model.toShare() != QStringLiteral("1")) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("无法分享"));
        return;
    }
    RequestInfoFromUrl::sharedInstance().onMultiShareButtonClicked(QString(),
                                                                   QVariant::fromValue(m_model));
    Analytics::event(QStringLiteral("News_Share"), newsAttributes(m_model));
}

void DetailActions::btnDingClick(int row) {
    // The row indexes the comment list in m_comments, which the footer's comment rows are assumed
    // to follow.
    const QVariantList& records = m_comments->records();
    if (row < 0 || row >= records.size())
        return;
    const CommentRecord comment(records.at(row));
    // A second tap while the first is on its way sends nothing more.
    if (m_dinging.contains(comment.id))
        return;
    m_dinging.insert(comment.id);
    const QPointer<DetailFooter> footer = m_footer;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        {{QStringLiteral("id"), comment.id},
         {QStringLiteral("jobNumber"), userSetting(Keys::JobNumber)}},
        QStringLiteral("newsfeedback/getDing_app.do"),
        [this, footer, row, comment](const QVariant& reply) {
            m_dinging.remove(comment.id);
            // The footer is told the new count, which is the count at tap time plus one, and only
            // if that footer still exists.
            if (ReplyToast::accepted(reply, {.acceptedMessage = true}) && footer)
                footer->setCommentLikes(row, QString::number(comment.dingCount.toInt() + 1));
        },
        [this, id = comment.id](const QXNetworkError&) { m_dinging.remove(id); }, this);
}

void DetailActions::submit(const CommentComposer::Draft& draft, std::function<void()> saved,
                           std::function<void()> counted) {
    // This object is passed as the context, so the toast and saved() depend on it, while counted()
    // does not.
    CommentSave::send(m_model, draft.content, draft.bhfJobNumber, this, std::move(saved),
                      std::move(counted));
}
