/*
 * Shows the user's feedback in a table whose rows open to show the answer. load() asks the server
 * once for the feedback list by job number and passes the reply's data array to show(). The table
 * then calls heightForRowAtIndexPath and cellForRowAtIndexPath for each row, and both read the
 * row's open flag from m_isOpen. A tap on a cell's arrow comes back through touchBtnClickWithCell,
 * which flips that flag and reloads the table, so the row's height and its cell change together.
 */
#include "account/messages/FeedbackRepliesTab.h"

#include "account/messages/MessageCenterViewController.h"
#include "core/net/FormFields.h"
#include "core/net/Reply.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/ScrollView.h"

FeedbackRepliesTab::FeedbackRepliesTab(MessageCenterViewController* screen)
    : MessageTabPage(screen, MessageTab::Feedback) {}

// Negative rows and rows at kOpenFlags or beyond read as closed, so the vector is never indexed
// out of range.
bool FeedbackRepliesTab::isOpen(int row) const {
    return row >= 0 && row < kOpenFlags && m_isOpen[size_t(row)];
}

void FeedbackRepliesTab::load() {
    // While a request is pending, further calls return at once. The success and failure handlers
    // both clear the flag, so a later call can try again.
    if (m_loading)
        return;
    m_loading = true;
    // The reply can arrive after the tab has been deleted. The guarded pointer is null then, and
    // each handler checks it before touching the tab.
    const QPointer<FeedbackRepliesTab> self(this);
    m_screen->send(
        QStringLiteral("feedback/feedbackList_app.do"),
        fieldsUntilAbsent({{"jobNumber", UserDefaults::standard().string(Keys::JobNumber)}}),
        {.showHUD = true, .writeCache = true},
        [self](const QVariant& reply) {
            if (self)
                self->m_loading = false;
            // A second reply finds the table built and changes nothing.
            // A failure says so, as the other tabs do: an empty tab alone tells the user nothing.
            if (!self || self->table() ||
                !ReplyToast::accepted(reply, {.unreadable = QStringLiteral("加载失败")}))
                return;
            // Without a pages view, the table is given a height of 0.
            ScrollView* pages = self->m_screen->pages();
            self->show(Reply::array(reply, QStringLiteral("data")), pages ? pages->height() : 0);
        },
        [self](const QXNetworkError& error) {
            if (self)
                self->m_loading = false;
            WaitVC::showMessageIfAny(error.localizedDescription);
        });
}

qreal FeedbackRepliesTab::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return MessageFeedbackCell::rowHeight(record(indexPath.row), isOpen(indexPath.row),
                                          Device::screenSize().width());
}

TableViewCell* FeedbackRepliesTab::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const int row = indexPath.row;
    // Each call builds a new cell rather than reusing one. The arrow's selected state follows the
    // same open flag as the row's height.
    auto* cell = new MessageFeedbackCell(QStringLiteral("MessageFeedbackCell"));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    cell->initWithData(record(row), isOpen(row));
    cell->pullButton()->setSelected(isOpen(row));
    cell->setDelegate(this);
    return cell;
}

void FeedbackRepliesTab::touchBtnClickWithCell(MessageFeedbackCell* cell) {
    if (!table() || !cell)
        return;
    const auto indexPath = table()->indexPathForCell(cell);
    if (!indexPath)
        return;
    const int row = indexPath->row;
    // An unanswered row never opens: an alert shows and its flag stays as it was.
    if (!MessageFeedbackCell::isAnswered(record(row))) {
        AlertView::showAlert(QStringLiteral("提示"), QStringLiteral("暂无反馈内容!"),
                             {QStringLiteral("确定")});
        return;
    }
    // Rows past the end of the flag vector can't be toggled and stay closed, which matches isOpen.
    if (row >= kOpenFlags)
        return;
    m_isOpen[size_t(row)] = !m_isOpen[size_t(row)];
    // Reloading the whole table makes heightForRowAtIndexPath run again, so the row grows or
    // shrinks to its new state.
    table()->reloadData();
}
