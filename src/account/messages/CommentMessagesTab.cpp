/*
 * Drives the comment-replies tab of the message centre: table rows come from m_records, tapping a
 * row picks the comment to answer and raises the reply field, and hfBtnPressed sends the answer. A
 * row's news link goes through openNews, which first marks the message read and then fetches the
 * news item to open its detail on m_screen. The flags m_replying and m_opening let only one reply
 * and one news opening run at a time, and each is cleared on success and on failure.
 */
#include "account/messages/CommentMessagesTab.h"

#include "account/messages/MessageCell.h"
#include "account/messages/MessageCenterViewController.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/FormFields.h"
#include "core/net/Reply.h"
#include "core/store/CommentContent.h"
#include "core/store/NewsModel.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/services/Log.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"

#include <QLineEdit>

namespace {
// The bar is 8 px padding, a 40 px field and 8 px padding high.
constexpr int kBarHeight = 56;

// Reads the string stored under key in the standard user defaults; used for the user's job number
// and nickname.
QString setting(const QString& key) {
    return UserDefaults::standard().string(key);
}

void setBackground(QWidget* view, const QColor& colour) {
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, colour);
    view->setPalette(p);
}
} // namespace

CommentMessagesTab::CommentMessagesTab(MessageCenterViewController* screen)
    : MessageTabPage(screen, MessageTab::Comments) {}

QWidget* CommentMessagesTab::buildReplyBar(QWidget* root) {
    const double W = Device::screenSize().width();
    const double H = Device::screenSize().height();
    auto* bar = new QWidget(root);
    bar->setObjectName(QStringLiteral("hfViewBG"));
    // Placed at y = screen height, so the bar starts just below the visible area.
    bar->setGeometry(QRectF(0, H, W, kBarHeight).toRect());
    setBackground(bar, Qt::white);
    // The field gets five sixths of the width inside the 8 px margins and the button the last
    // sixth, 1 px to its right. At W 320, F is about 253.3 and the button starts near 262.3 with
    // about 50.7 px width.
    const double F = (W - 16) * 5 / 6;
    m_hfTextField = new QLineEdit(bar);
    m_hfTextField->setObjectName(QStringLiteral("hfTextField"));
    m_hfTextField->setGeometry(QRectF(8, 8, F, 40).toRect());
    m_hfTextField->setFrame(false);
    m_hfTextField->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
    auto* line = new QWidget(bar);
    line->setGeometry(QRectF(8, 48, F, 1).toRect());
    setBackground(line, Qt::darkGray);
    Button* reply =
        UIFactory::createButtonWithFrame(QRectF(F + 9, 8, (W - 16) / 6, 40), QStringLiteral("回复"),
                                         QStringLiteral("btnBG"), this, [this] { hfBtnPressed(); });
    reply->setObjectName(QStringLiteral("hfButton"));
    // Tapping it must not take the focus from the field, or the bar would drop mid-tap.
    reply->setFocusPolicy(Qt::NoFocus);
    reply->setTitleColor(Qt::white);
    reply->setParent(bar);
    bar->show();
    bar->raise();
    return bar;
}

void CommentMessagesTab::closeReplyField() {
    if (m_hfTextField)
        m_hfTextField->clearFocus();
    m_isKeyBoardShow = false;
}

int CommentMessagesTab::numberOfRowsInSection(TableView*, int) {
    // A first record without a jobNumber stands for an empty list: the prompt shows and no rows
    // are drawn.
    if (!m_records.isEmpty() &&
        Reply::text(m_records.first(), QStringLiteral("jobNumber")).isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("暂无评论消息"));
        return 0;
    }
    return int(m_records.size());
}

qreal CommentMessagesTab::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const QSizeF screen = Device::screenSize();
    return MessageCell::commentHeight(record(indexPath.row), screen.width(), screen.height());
}

TableViewCell* CommentMessagesTab::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const int row = indexPath.row;
    // Each row gets a new MessageCell; its news-title block captures the row index, which openNews
    // looks up again.
    auto* cell = new MessageCell;
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->initWithData(record(row), true, int(MessageTab::Comments));
    cell->setNewsTitleBlock([this, row] { openNews(row); });
    return cell;
}

void CommentMessagesTab::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    if (!m_hfTextField)
        return;
    // The tapped comment becomes the reply target even when this tap closes the field.
    m_dataOfRow = record(indexPath.row);
    m_hfTextField->setPlaceholderText(
        QStringLiteral("@%1:").arg(Reply::text(m_dataOfRow, QStringLiteral("userName"))));
    // A tap toggles the field: it closes it if open, else focuses it to raise the keyboard.
    if (m_isKeyBoardShow) {
        closeReplyField();
    } else {
        m_isKeyBoardShow = true;
        m_hfTextField->setFocus();
    }
}

void CommentMessagesTab::hfBtnPressed() {
    if (!m_hfTextField)
        return;
    const QString typed = m_hfTextField->text();
    if (typed.isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("评论不能为空，请您输入内容"));
        return;
    }
    // A second tap while the reply is on its way sends nothing more.
    if (m_replying)
        return;
    m_replying = true;
    // The reply text is built from what was typed plus the target's user name and content.
    const QString content =
        CommentContent::messageReply(typed, Reply::text(m_dataOfRow, QStringLiteral("userName")),
                                     Reply::text(m_dataOfRow, QStringLiteral("content")));
    // Sends the user's own job number and nickname with the target's news id and author job
    // number.
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fieldsUntilAbsent({{"jobNumber", setting(Keys::JobNumber)},
                           {"userName", setting(Keys::Nickname)},
                           {"content", content},
                           {"newsId", Reply::text(m_dataOfRow, QStringLiteral("newsId"))},
                           {"bhfJobNumber", Reply::text(m_dataOfRow, QStringLiteral("jobNumber"))},
                           {"args5", QStringLiteral("2")}}),
        QStringLiteral("newsfeedback/getNewsMessageSave_app.do"),
        [this](const QVariant& reply) {
            // Both the reply and the error handler clear m_replying, so the button works again
            // after either.
            m_replying = false;
            ReplyToast::show(reply,
                             {.unreadable = QStringLiteral("请求失败!"), .acceptedMessage = true});
        },
        [this](const QXNetworkError& error) {
            m_replying = false;
            WaitVC::showMessageIfAny(error.localizedDescription);
        },
        this);
    // The field closes as soon as the request is sent, without waiting for the answer.
    closeReplyField();
}

void CommentMessagesTab::openNews(int row) {
    // value() gives an empty map for a row out of range, which ends here.
    const QVariantMap record = m_records.value(row).toMap();
    if (record.isEmpty())
        return;
    // A second tap while an item is on its way asks nothing more.
    if (m_opening)
        return;
    m_opening = true;
    const QString id = Reply::text(record, QStringLiteral("id"));
    const QString newsId = Reply::text(record, QStringLiteral("newsId"));
    // The guarded pointer lets the chained callbacks notice that the tab was deleted while a
    // request ran.
    const QPointer<CommentMessagesTab> self(this);
    // Used by both an unreadable mark reply and a mark request error: it clears m_opening if the
    // tab still exists and shows the failure message either way.
    const auto markFailed = [self] {
        if (self)
            self->m_opening = false;
        WaitVC::showWaitViewWithMessage(QStringLiteral("状态置位失败"));
    };
    // The first request marks the message read with args5 1; the second, sent only from its reply,
    // fetches the news item.
    m_screen->send(
        QStringLiteral("newsfeedback/modify.do.do"),
        fieldsUntilAbsent({{"id", id}, {"args5", QStringLiteral("1")}}), {.hashValue = 1},
        [self, row, id, newsId, markFailed](const QVariant& reply) {
            if (!self)
                return;
            // A reply that cannot be read is a failed request; a refusal goes on to the item.
            const Reply::Outcome outcome = Reply::outcome(reply);
            if (outcome == Reply::Outcome::Unreadable) {
                markFailed();
                return;
            }
            // Only a mark the server took shows as read.
            QVariantList& records = self->m_records;
            // The row is changed only when it still holds the same id, since the records may have
            // been reloaded while the request ran.
            if (outcome == Reply::Outcome::Accepted && row < records.size() &&
                Reply::text(records.at(row), QStringLiteral("id")) == id) {
                QVariantMap marked = records.at(row).toMap();
                marked.insert(QStringLiteral("args5"), QStringLiteral("1"));
                records[row] = marked;
            }
            // This fetch runs after an accepted or refused mark alike, and may write its reply to
            // the cache.
            self->m_screen->send(
                QStringLiteral("favore/getFavoreMessage_app.do"),
                fieldsUntilAbsent({{"id", newsId}}), {.hashValue = 1, .writeCache = true},
                [self](const QVariant& reply) {
                    // m_opening is cleared before the reply is checked, so a failed fetch also
                    // frees the link.
                    if (self)
                        self->m_opening = false;
                    const QVariantMap data = Reply::object(reply, QStringLiteral("data"));
                    // A refused or empty reply opens no empty page.
                    if (!self || Reply::outcome(reply) != Reply::Outcome::Accepted ||
                        data.isEmpty()) {
                        qCDebug(lcDiag) << "调用失败！";
                        return;
                    }
                    // The news item's data fills a NewsModel, whose detail screen opens over
                    // m_screen.
                    NewsModel model;
                    model.setValuesForKeysWithDictionary(data);
                    Screens::openDetail(self->m_screen, model);
                },
                [self](const QXNetworkError&) {
                    if (self)
                        self->m_opening = false;
                    qCDebug(lcDiag) << "调用失败！";
                });
        },
        [markFailed](const QXNetworkError&) { markFailed(); });
}
