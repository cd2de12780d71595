/*
 * Fills a comment row whose views other code hands in. Each view is held through a QPointer, and
 * setContent skips any view that is unset or deleted. setBack wires the reply button to
 * backBtnClick, which passes the type -1 and that button's tag to the block given through
 * theBackBlock.
 */
#include "news/cells/MessageTableViewCell.h"

#include "core/net/ServerAddress.h"
#include "news/cells/CommentRecord.h"
#include "platform/services/Bundle.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Tags.h"

#include <QLabel>
#include <QUrl>

namespace {
void setBackground(QWidget* view, const QColor& colour) {
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, colour);
    view->setPalette(p);
}

void setPlainText(QLabel* label, const QString& text) {
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}
} // namespace

MessageTableViewCell::MessageTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {}

void MessageTableViewCell::setBack(Button* button) {
    // Only this cell's connections from the old button are dropped, so setting a button again, or
    // replacing it, runs backBtnClick once per tap.
    if (m_back)
        disconnect(m_back, nullptr, this, nullptr);
    m_back = button;
    if (button)
        connect(button, &QAbstractButton::clicked, this, [this] { backBtnClick(); });
}

void MessageTableViewCell::setContent(const CommentRecord& record) {
    if (m_icon) {
        setBackground(m_icon, QColor(255, 127, 0));
        // This cell takes every avatar from the server; the loader fetches http and https only.
        const QUrl avatar =
            record.photo.isEmpty() ? QUrl() : QUrl(ServerAddress::serverBase() + record.photo);
        WebImageLoader::sharedInstance().setImage(m_icon, avatar, Bundle::image("defaultHeadPic"));
    }
    setPlainText(m_title, record.nickname);
    if (m_messageContent) {
        setPlainText(m_messageContent, record.content);
        m_messageContent->setGeometry(0, 0, 100, 50);
        setBackground(m_messageContent, Qt::red);
    }
    setPlainText(m_messageTime, record.time);
}

void MessageTableViewCell::theBackBlock(BackBlock block) {
    m_backBlock = std::move(block);
}

void MessageTableViewCell::backBtnClick() {
    // A reply button that was never set, or has been deleted, gives the index 0.
    if (m_backBlock)
        m_backBlock(-1, m_back ? Tags::tag(m_back) : 0);
}
