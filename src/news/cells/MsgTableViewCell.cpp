#include "news/cells/MsgTableViewCell.h"

#include "core/net/ServerAddress.h"
#include "core/store/CommentContent.h"
#include "core/ui/AttributedLabel.h"
#include "core/ui/QXBaseViewController.h"
#include "news/cells/CommentRecord.h"
#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Tags.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxContentHeight = 2000;
// A line of the phone's system font.
constexpr double kOneLineHeight = 20;

// The name's line, and the line of the time, the up-vote count and the reply button: each holds
// a whole line of the font it is drawn in.
int nameHeight() {
    return Fonts::lineRoom(kOneLineHeight, Fonts::system(14));
}
int controlsHeight() {
    return std::max({Fonts::lineRoom(kOneLineHeight, Fonts::system(12)),
                     Fonts::lineRoom(kOneLineHeight, Fonts::system(10))});
}
// The name above the content and the controls below it, with the row's margins.
double rowChrome() {
    return 10 + nameHeight() + controlsHeight() + 6;
}

// Server text is shown as it stands, never read as markup.
QLabel* plainLabel(QWidget* parent, const QRect& frame, double fontSize) {
    auto* label = new Label(parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    label->setFont(Fonts::system(fontSize));
    return label;
}
} // namespace

MsgTableViewCell::MsgTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {
    // A new cell is as wide as the screen until its table lays it out.
    resize(int(Device::screenSize().width()), 44);
    const int w = width();
    QWidget* content = contentView();

    m_icon = new ImageView(content);
    m_icon->setObjectName("icon");
    m_icon->setGeometry(10, 10, 40, 40);
    m_icon->setAutoFillBackground(true);
    QPalette grey = m_icon->palette();
    grey.setColor(QPalette::Window, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    m_icon->setPalette(grey);

    m_titleLabel = plainLabel(content, QRect(50, 10, 200, nameHeight()), 14);
    m_titleLabel->setObjectName("titleLabel");

    m_messageTime = plainLabel(content, QRect(50, 0, 150, controlsHeight()), 12);
    m_messageTime->setObjectName("messageTime");

    m_btnDing = new Button(content);
    m_btnDing->setObjectName("btnDing");
    m_btnDing->setGeometry(w - 108, 0, 25, controlsHeight());
    m_btnDing->setImage(Bundle::image("点赞b"));
    connect(m_btnDing, &QAbstractButton::pressed, this,
            [this] { m_btnDing->setImage(Bundle::image("点赞c")); });
    connect(m_btnDing, &QAbstractButton::released, this,
            [this] { m_btnDing->setImage(Bundle::image("点赞b")); });

    m_btnDingLabel =
        plainLabel(content, QRect(m_btnDing->geometry().right() + 1, 0, 40, controlsHeight()), 10);
    m_btnDingLabel->setObjectName("btnDingLabel");

    m_back = new Button(content);
    m_back->setObjectName("back");
    m_back->setGeometry(w - 58, 0, 40, controlsHeight());
    m_back->setText(QStringLiteral("回复"));
    m_back->setTitleColor(QXBaseViewController::titleRed());
    m_back->setFont(Fonts::system(12));
    connect(m_back, &QAbstractButton::clicked, this, [this] { backBtnClick(); });
}

void MsgTableViewCell::setMessageContent(AttributedLabel* label) {
    const auto labels = contentView()->findChildren<AttributedLabel*>(Qt::FindDirectChildrenOnly);
    for (AttributedLabel* old : labels) {
        if (old != label)
            delete old;
    }
    m_messageContent = label;
    if (label) {
        label->setParent(contentView());
        label->show();
    }
}

void MsgTableViewCell::setNight(bool night) {
    m_night = night;
    setBackgroundColor(night ? QColor::fromRgbF(0.5f, 0.5f, 0.5f) : QColor(Qt::white));
}

void MsgTableViewCell::setContent(const CommentRecord& record) {
    WebImageLoader::sharedInstance().setImage(m_icon, record.avatarUrl(ServerAddress::serverBase()),
                                              Bundle::image("defaultHeadPic"));
    m_titleLabel->setText(record.nickname);
    if (m_messageContent)
        fillContent(m_messageContent, record.content, m_night, Fonts::boldSystem(14));
    m_messageTime->setText(record.time);
    m_btnDingLabel->setText(record.dingCount);
}

void MsgTableViewCell::fillContent(AttributedLabel* label, const QString& content, bool night,
                                   const QFont& font) {
    const CommentContent::CellText cell = CommentContent::cellText(content, night);
    label->setText(cell.text);
    label->setFont(font, 0, int(cell.text.size()));
    for (const CommentContent::ColourRange& range : cell.colours)
        label->setColor(range.colour, range.location, range.length);
}

void MsgTableViewCell::theBackBlock(BackBlock block) {
    m_backBlock = std::move(block);
}

void MsgTableViewCell::backBtnClick() {
    if (m_backBlock)
        m_backBlock(-1, Tags::tag(m_back));
}

void MsgTableViewCell::dingBtnClick() {}

void MsgTableViewCell::layoutBelowContent() {
    const int bottom = m_messageContent ? m_messageContent->geometry().bottom() + 1 : 0;
    const int w = width();
    const int h = controlsHeight();
    m_btnDing->setGeometry(w - 108, bottom, 25, h);
    m_btnDingLabel->setGeometry(m_btnDing->geometry().right() + 1, bottom, 40, h);
    m_back->setGeometry(w - 58, bottom, 40, h);
    m_messageTime->setGeometry(50, bottom, 150, h);
}

void MsgTableViewCell::layoutContent(const QString& content, double width, const QFont& font) {
    if (m_messageContent)
        m_messageContent->setGeometry(QRectF(50, m_titleLabel->geometry().bottom() + 1, width,
                                             contentLabelHeight(content, font, width))
                                          .toRect());
    layoutBelowContent();
}

double MsgTableViewCell::contentHeight(const QString& content, const QFont& font, double width) {
    // Measured as the content label lays it out, so that the row fits what the label draws. One
    // text never makes a row taller than the screen: the label ends its last line in "…".
    AttributedLabel measure;
    measure.setFont(font);
    fillContent(&measure, content, false, font);
    return std::min({double(measure.heightForWidth(int(width))), kMaxContentHeight,
                     Device::screenSize().height() - rowChrome()});
}

double MsgTableViewCell::contentLabelHeight(const QString& content, const QFont& font,
                                            double width) {
    // A whole line of the font at least; the label draws its lines without extra spacing, so a
    // frame taller than the text would only leave blank space under it.
    return std::max(double(Fonts::lineRoom(kOneLineHeight, font)),
                    contentHeight(content, font, width));
}

double MsgTableViewCell::heightWithContent(const QString& content, double width, double fontSize) {
    return heightWithContent(content, width, Fonts::boldSystem(fontSize));
}

double MsgTableViewCell::heightWithContent(const QString& content, double width,
                                           const QFont& font) {
    return contentLabelHeight(content, font, width) + rowChrome();
}
