#include "news/detail/DetailActions.h"

#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/FormFields.h"
#include "core/net/JsonHandler.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/WaitVC.h"
#include "news/cells/CommentRecord.h"
#include "news/cells/MsgTableViewCell.h"
#include "news/detail/DetailComments.h"
#include "news/detail/DetailFooter.h"
#include "platform/services/Analytics.h"
#include "platform/services/Bundle.h"
#include "platform/services/FormClient.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/TableView.h"

namespace {
QVariantMap newsAttributes(const NewsModel& model) {
    return {{QStringLiteral("新闻ID"), model.newsid()}, {QStringLiteral("标题"), model.title()}};
}

// A message taken from a reply; a reply without one shows no empty box.
void toast(const QString& message) {
    if (!message.isEmpty())
        WaitVC::showWaitViewWithMessage(message);
}

QString userSetting(const QString& key) {
    return UserDefaults::standard().string(key);
}
} // namespace

DetailActions::DetailActions(QObject* parent, const NewsModel& model, DetailComments* comments)
    : QObject(parent), m_model(model), m_comments(comments), m_formClient(new FormClient(this)) {}

void DetailActions::setFooter(DetailFooter* footer) {
    m_labelzan = footer->zanLabel();
    m_saveBtn = footer->saveButton();
    m_table = footer->table();
}

void DetailActions::isSaveNow(std::function<void()> loaded) {
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"newsid", m_model.newsid()}, {"userid", userSetting(Keys::Id)}}),
        QStringLiteral("favore/getFavoreNews_app.do"),
        [this, loaded](const QVariant& reply) {
            if (reply.typeId() == QMetaType::QVariantMap) {
                m_isSave = Reply::isSuccess(reply);
                const QVariant data = reply.toMap().value(QStringLiteral("data"));
                if (data.typeId() == QMetaType::QVariantMap) {
                    m_goodNum = Reply::text(data, QStringLiteral("appreciation"));
                    if (m_labelzan)
                        m_labelzan->setText(m_goodNum);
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
    const QPointer<TableView> table = m_table;
    m_formClient->post(
        QUrl(ServerAddress::actionUrl(QStringLiteral("newsfeedback/feedback_applist.do"))),
        fieldsUntilAbsent({{"newsId", m_model.newsid()}}), FormClient::Raw, this,
        [this, table, show](const FormReply& answer) {
            if (!table || table != m_table)
                return;
            QString text = QString::fromUtf8(answer.data);
            text.remove(QLatin1Char('\r'));
            text.remove(QLatin1Char('\n'));
            const QVariant reply = answer.ok ? JsonHandler::JSONValue(text) : QVariant();
            if (!reply.isValid()) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("加载失败"));
                return;
            }
            if (Reply::isSuccess(reply))
                show(Reply::array(reply, QStringLiteral("data")));
        });
}

void DetailActions::clickZan() {
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"id", m_model.newsid()}, {"userid", userSetting(Keys::Id)}}),
        QStringLiteral("newsClassification/getNewZan_app.do"),
        [this](const QVariant& reply) {
            if (Reply::isSuccess(reply)) {
                m_goodNum = QStringLiteral("赞:%1").arg(Reply::text(
                    Reply::object(reply, QStringLiteral("data")), QStringLiteral("appreciation")));
                if (m_labelzan)
                    m_labelzan->setText(m_goodNum);
                Analytics::event(QStringLiteral("Zan_Action"),
                                 {{QStringLiteral("newsid"), m_model.newsid()},
                                  {QStringLiteral("newsTitle"), m_model.title()}});
                WaitVC::showWaitViewWithMessage(QStringLiteral("点赞成功"));
            } else if (Reply::status(reply)) {
                toast(Reply::message(reply));
            } else {
                WaitVC::showWaitViewWithMessage(QStringLiteral("点赞失败"));
            }
        },
        [](const QXNetworkError&) { WaitVC::showWaitViewWithMessage(QStringLiteral("点赞失败")); },
        this);
}

void DetailActions::collectionRequest() {
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"id", m_model.newsid()}, {"userid", userSetting(Keys::Id)}}),
        QStringLiteral("newsClassification/getLike_app.do"),
        [this](const QVariant& reply) {
            if (!Reply::status(reply)) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("网络问题，请稍后再试！"));
                return;
            }
            m_isSave = Reply::isSuccess(reply);
            if (m_isSave)
                Analytics::event(QStringLiteral("Save_Action"), newsAttributes(m_model));
            toast(Reply::text(reply, QStringLiteral("data")));
            const QString image = m_isSave ? QStringLiteral("收藏a1") : QStringLiteral("收藏a");
            if (m_saveBtn) {
                m_saveBtn->setBackgroundImage(Bundle::image(image));
                m_saveBtn->setProperty("imageName", image);
            }
        },
        [](const QXNetworkError&) {
            WaitVC::showWaitViewWithMessage(QStringLiteral("网络问题，请稍后再试！"));
        },
        this);
}

void DetailActions::myShare() {
    if (m_model.toShare() != QStringLiteral("1")) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("无法分享"));
        return;
    }
    RequestInfoFromUrl::sharedInstance().onMultiShareButtonClicked(QString(),
                                                                   QVariant::fromValue(m_model));
    Analytics::event(QStringLiteral("News_Share"), newsAttributes(m_model));
}

void DetailActions::btnDingClick(int row) {
    const QVariantList& records = m_comments->records();
    if (row < 0 || row >= records.size())
        return;
    const CommentRecord comment(records.at(row));
    const QPointer<TableView> table = m_table;
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        {{QStringLiteral("id"), comment.id},
         {QStringLiteral("jobNumber"), userSetting(Keys::JobNumber)}},
        QStringLiteral("newsfeedback/getDing_app.do"),
        [table, row, comment](const QVariant& reply) {
            if (reply.typeId() != QMetaType::QVariantMap)
                return;
            toast(Reply::message(reply));
            if (!Reply::isSuccess(reply) || !table)
                return;
            if (auto* cell =
                    qobject_cast<MsgTableViewCell*>(table->cellForRowAtIndexPath({0, row})))
                cell->btnDingLabel()->setText(QString::number(comment.dingCount.toInt() + 1));
        },
        {}, this);
}

void DetailActions::submit(const CommentComposer::Draft& draft, std::function<void()> saved) {
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"jobNumber", userSetting(Keys::JobNumber)},
                           {"userName", userSetting(Keys::Nickname)},
                           {"content", draft.content},
                           {"newsId", m_model.newsid()},
                           {"bhfJobNumber", draft.bhfJobNumber},
                           {"args5", QStringLiteral("2")}}),
        QStringLiteral("newsfeedback/getNewsMessageSave_app.do"),
        [this, saved](const QVariant& reply) {
            if (Reply::isSuccess(reply)) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("评论成功"));
                Analytics::event(QStringLiteral("Discuss_Action"), newsAttributes(m_model));
                saved();
                RequestInfoFromUrl::sharedInstance().onMessageHeader(m_model.title(),
                                                                     QStringLiteral("3"));
            } else if (Reply::status(reply)) {
                WaitVC::showWaitViewWithMessage(QStringLiteral("评论失败请稍后再试"));
            } else {
                WaitVC::showWaitViewWithMessage(QStringLiteral("网络不好,评论失败"));
            }
        },
        [](const QXNetworkError&) {
            WaitVC::showWaitViewWithMessage(QStringLiteral("网络不好,评论失败"));
        },
        this);
}
