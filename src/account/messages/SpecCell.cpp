/*
 * Builds a comment row whose views all have fixed point positions inside the content view, created
 * once in the constructor: content label, title label, date label and trash button. initWithData
 * only fills the three labels' texts and the content font from a record; the button gets its image
 * here, and nothing in this file connects it to an action.
 */
#include "account/messages/SpecCell.h"

#include "core/net/Reply.h"
#include "core/store/CommentContent.h"
#include "core/ui/AttributedLabel.h"
#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"

#include <QLabel>

SpecCell::SpecCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    QWidget* view = contentView();
    m_contentLabel = new AttributedLabel(view);
    m_contentLabel->setObjectName(QStringLiteral("contentLabel"));
    // A whole line of the bold 14 it shows the content in, where 20 held the phone's.
    m_contentLabel->setGeometry(10, 7, 250, Fonts::lineRoom(20, Fonts::boldSystem(14)));
    m_titelLabel = new Label(view);
    m_titelLabel->setObjectName(QStringLiteral("titelLabel"));
    m_titelLabel->setGeometry(10, 35, 210, 20);
    m_dateLabel = new Label(view);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setGeometry(172, 49, 133, 20);
    m_deleteBtn = new Button(view);
    m_deleteBtn->setObjectName(QStringLiteral("deleteBtn"));
    m_deleteBtn->setGeometry(290, 25, 20, 20);
    m_deleteBtn->setBackgroundImage(Bundle::image(QStringLiteral("Trash")));
}

// Records that are not comments leave every label as the constructor made it, with no text.
void SpecCell::initWithData(const QVariantMap& data, bool isComment, int num) {
    Q_UNUSED(num)
    if (!isComment)
        return;
    // The content goes through CommentContent::ownText before it is shown, and the bold 14 set
    // next matches the line height reserved for it in the constructor.
    m_contentLabel->setText(CommentContent::ownText(Reply::text(data, QStringLiteral("content"))));
    m_contentLabel->setFont(Fonts::boldSystem(14));
    // The date comes from the record's "args1" and the title from "newTitle".
    m_dateLabel->setText(Reply::text(data, QStringLiteral("args1")));
    m_titelLabel->setText(Reply::text(data, QStringLiteral("newTitle")));
}
