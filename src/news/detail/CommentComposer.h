#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <optional>

class CommentRecord;

// The detail page's comment box: a new comment, or a reply to a comment that quotes it.
class CommentComposer {
public:
    // The footer's text box; a new footer brings a new one.
    void setTextView(QPlainTextEdit* text) { m_textView = text; }
    QPlainTextEdit* textView() const { return m_textView; }

    // The box starts a reply to comment.
    void replyTo(const CommentRecord& comment);
    // The box takes focus: the placeholder goes.
    void beginEditing(const QString& placeholder);
    // What is typed, ready to save: the comment's text (a reply carries its quote) and whose
    // comment it answers (empty for a new one); a reply becomes a new comment again. Nothing
    // when the box holds no text: then the user is told and the box emptied.
    struct Draft {
        QString content;
        QString bhfJobNumber;
    };
    std::optional<Draft> take(const QString& placeholder);
    // After sending: the box loses focus and empties.
    void finish();

private:
    QPointer<QPlainTextEdit> m_textView;
    int m_typeComment = 0;
    QString m_backName;
    QString m_backContent;
    QString m_bhfJobNumber;
    QString m_updataString;
};
