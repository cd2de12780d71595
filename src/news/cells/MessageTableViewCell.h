#pragma once

#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <functional>

class CommentRecord;

// A comment row whose views are all given to it from outside; it fills whichever of them it has.
// No screen shows it yet; the detail page's comment rows are MsgTableViewCell.
class MessageTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    // Called with the type -1 and the reply button's tag.
    using BackBlock = std::function<void(int type, int index)>;

    explicit MessageTableViewCell(const QString& reuseIdentifier = QString(),
                                  QWidget* parent = nullptr);

    ImageView* icon() const { return m_icon; }
    void setIcon(ImageView* icon) { m_icon = icon; }
    QLabel* title() const { return m_title; }
    void setTitle(QLabel* title) { m_title = title; }
    QLabel* messageContent() const { return m_messageContent; }
    void setMessageContent(QLabel* label) { m_messageContent = label; }
    QLabel* messageTime() const { return m_messageTime; }
    void setMessageTime(QLabel* label) { m_messageTime = label; }
    Button* btnDing() const { return m_btnDing; }
    void setBtnDing(Button* button) { m_btnDing = button; }
    Button* back() const { return m_back; }
    // Its taps run backBtnClick.
    void setBack(Button* button);

    void setContent(const CommentRecord& record);
    void theBackBlock(BackBlock block);
    void backBtnClick();

private:
    QPointer<ImageView> m_icon;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_messageContent;
    QPointer<QLabel> m_messageTime;
    QPointer<Button> m_btnDing;
    QPointer<Button> m_back;
    BackBlock m_backBlock;
};
