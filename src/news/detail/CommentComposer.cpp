/*
 * Keeps the detail page's comment-box state for a footer's text view. replyTo puts the box in
 * reply mode. take turns the typed text into a Draft and leaves reply mode. finish blurs and
 * empties the box. take and finish use m_textView without a null check, so a text view must be set
 * before either is called.
 */
#include "news/detail/CommentComposer.h"

#include "core/store/CommentContent.h"
#include "core/ui/WaitVC.h"
#include "news/cells/CommentRecord.h"

#include <QTextCursor>

void CommentComposer::replyTo(const CommentRecord& comment) {
    m_typeComment = -1;
    m_backName = comment.nickname;
    m_backContent = comment.content;
    m_bhfJobNumber = comment.jobNumber;
    m_updataString = CommentContent::quoteFormat(m_backName, comment.content);
    if (!m_textView)
        return;
    m_textView->setPlainText(CommentContent::replyPrefix(m_backName));
    m_textView->moveCursor(QTextCursor::End);
    m_textView->setFocus();
}

void CommentComposer::beginEditing(const QString& placeholder) {
    if (m_textView && m_textView->toPlainText() == placeholder)
        m_textView->setPlainText(QString());
}

// Returns nothing for an empty box or one showing the placeholder, after a toast and emptying the
// box.
std::optional<CommentComposer::Draft> CommentComposer::take(const QString& placeholder) {
    const QString typed = m_textView->toPlainText();
    if (typed.isEmpty() || typed == placeholder) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("请先输入评论！"));
        m_textView->setPlainText(QString());
        return std::nullopt;
    }
    QString content = typed;
    // A new comment clears the job number. A reply is formatted with detailReply, and its Draft
    // keeps the target's job number while m_typeComment returns to 0.
    if (m_typeComment != -1) {
        m_bhfJobNumber = QStringLiteral("");
    } else {
        content = CommentContent::detailReply(typed, m_backName, m_backContent);
        m_typeComment = 0;
    }
    return Draft{content, m_bhfJobNumber};
}

void CommentComposer::finish() {
    m_textView->clearFocus();
    m_textView->setPlainText(QString());
}
