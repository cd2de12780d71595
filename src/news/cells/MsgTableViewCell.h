#pragma once

#include "core/ui/AttributedLabel.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <functional>

class CommentRecord;
class QFont;

// A comment row of the news detail and the comment list: avatar, author, content, time, up-vote
// button with its count and the reply button. The owning screen makes the content label on every
// use, fills the cell, then moves the controls below the content.
class MsgTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    // Called with the type -1 and the reply button's tag (the owners set it to the row + 100).
    using BackBlock = std::function<void(int type, int index)>;

    explicit MsgTableViewCell(const QString& reuseIdentifier = QString(),
                              QWidget* parent = nullptr);

    ImageView* icon() const { return m_icon; }
    QLabel* titleLabel() const { return m_titleLabel; }
    AttributedLabel* messageContent() const { return m_messageContent; }
    // Puts label into the content view in place of every AttributedLabel there.
    void setMessageContent(AttributedLabel* label);
    QLabel* messageTime() const { return m_messageTime; }
    Button* btnDing() const { return m_btnDing; }
    QLabel* btnDingLabel() const { return m_btnDingLabel; }
    Button* back() const { return m_back; }

    // The background and the content's colours for the day or the night grey; before
    // setContent.
    void setNight(bool night);
    // Fills the cell from a comment record (or a message record with the same keys).
    void setContent(const CommentRecord& record);
    void theBackBlock(BackBlock block);
    void backBtnClick();
    // The owners wire btnDing to their own up-vote handler.
    void dingBtnClick();

    // Moves the time, the up-vote button and count and the reply button below the content
    // (to the top of the cell while there is no content label).
    void layoutBelowContent();
    // Gives the content label the height of contentLabelHeight (content measured in font,
    // wrapped at width), under the name, then lays out the controls below it: the row height
    // of heightWithContent holds them.
    void layoutContent(const QString& content, double width, const QFont& font);

    // Height of the text the cell shows for content, in font, wrapped at width, at most 2000
    // and no more than leaves the row within the screen's height.
    static double contentHeight(const QString& content, const QFont& font, double width);
    // Height of the content label: the text's whole lines, one line of font (and 20) at least.
    static double contentLabelHeight(const QString& content, const QFont& font, double width);
    // Row height for content: the content label's height plus the name above and the controls
    // below, each a whole line of its font (56 with lines of 20), the text measured in the bold
    // system font of fontSize wrapped at width.
    static double heightWithContent(const QString& content, double width, double fontSize = 14);
    // The same rule measured in font: give it the content label's font, and the row holds the
    // label and the controls below it.
    static double heightWithContent(const QString& content, double width, const QFont& font);

private:
    // The content's text in font, with its colour ranges, as the row shows it.
    static void fillContent(AttributedLabel* label, const QString& content, bool night,
                            const QFont& font);

    ImageView* m_icon;
    QLabel* m_titleLabel;
    QPointer<AttributedLabel> m_messageContent;
    QLabel* m_messageTime;
    Button* m_btnDing;
    QLabel* m_btnDingLabel;
    Button* m_back;
    BackBlock m_backBlock;
    bool m_night = false;
};
