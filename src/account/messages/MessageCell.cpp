/*
 * Lays out a message-centre row in code and computes the height that layout needs. A comment row
 * stacks the sender's name, the time, the comment's own text, an optional quote box and a
 * news-link button. A record row stacks a bold header, the content and a right-aligned date; a
 * stored push message gets one elided line instead. commentHeight and recordHeight run fitted() on
 * the same texts, widths and rooms as buildComment and buildRecord. A change on one side must be
 * matched on the other, or rows clip or leave gaps. Texts too long for their room are cut to end
 * in an ellipsis.
 */
#include "account/messages/MessageCell.h"

#include "core/net/Reply.h"
#include "core/store/CommentContent.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/UIFactory.h"
#include "platform/screens/Device.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Label.h"
#include "platform/views/TextCut.h"
#include "platform/views/WrappingLabel.h"

#include <QFontMetricsF>
#include <QLabel>

namespace {
// Comment rows use Courier at every size, both for measuring and for showing.
QFont courier(double size) {
    return Fonts::named(QStringLiteral("Courier"), size);
}

// A single-line label at a fixed frame, aligned top-left and letting mouse events through to the
// cell beneath, shown under parent.
QLabel* label(QWidget* parent, const QRectF& frame, const QString& text, const QFont& font,
              const QColor& colour, const char* name) {
    auto* l = new Label(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame.toRect());
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->show();
    return l;
}

// A text of many lines, broken at words as textHeight() measures it, so its frame holds them all.
QLabel* wrapped(QWidget* parent, const QRectF& frame, const QString& text, const QFont& font,
                const QColor& colour, const char* name) {
    QLabel* l = UIFactory::createWrappingLabelWithFrame(frame, text, colour, font,
                                                        WrappingLabel::Breaks::Words);
    l->setObjectName(QLatin1String(name));
    l->setParent(parent);
    // Clicks pass through the text to the cell beneath.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->show();
    return l;
}

// What the row's texts leave one text of a comment or a record at most: the row stays within
// the screen's height.
constexpr double kCommentChrome = 78; // name, time and link around the comment's own text
constexpr double kQuoteChrome = 112;  // the same, the quote's box and its author
// Space for the date line around a record's two texts. When both texts are absent, recordHeight
// returns exactly this 30, which is the stored push message's row.
constexpr double kRecordChrome = 30;
// Caps the room of a quote or a record text on tall screens. A 2000-high screen gives a record
// room of min(1000, 1970) = 1000; a 600-high screen gives 570.
constexpr double kMostText = 1000;

// A text of the row as it shows: whole, or cut to room ending in "…", with its lines' height.
WrappingLabel::Fitted fitted(const QString& text, const QFont& measure, const QFont& font,
                             double width, double room) {
    // An empty text, or a width of zero or less, measures zero high and comes back unchanged, so a
    // missing quote or header takes no room.
    if (text.isEmpty() || width <= 0)
        return {text, 0};
    // The measuring font and the shown font are passed separately. Callers sometimes measure with
    // a larger font, for example 20 for content shown at 17.
    return WrappingLabel::fitRoom(text, measure, width, font, width, room,
                                  WrappingLabel::Breaks::Words);
}

QColor textColour() {
    // In night mode the row's main texts turn white.
    return QXBaseViewController::isNight() ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

MessageCell::MessageCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent) {}

double MessageCell::commentHeight(const QVariantMap& data, double screenWidth,
                                  double screenHeight) {
    const auto text = CommentContent::messageText(Reply::text(data, QStringLiteral("content")));
    // The own text's room is the screen height less the chrome, so the text plus chrome stays
    // within the screen: a 568-high screen leaves 490.
    const double h1 =
        fitted(text.own, courier(15), courier(15), screenWidth - 16, screenHeight - kCommentChrome)
            .height;
    // Without a quote, the row is 48 points down to the text, then the text, then the 30-high
    // link: 78 + h1.
    if (!text.hasQuote)
        return h1 + kCommentChrome;
    // The quote's room is also capped at kMostText. It is measured at 14 points but shown at 13.
    const double h2 = fitted(text.quote, courier(14), courier(13), screenWidth - 16,
                             std::min(kMostText, screenHeight - kQuoteChrome))
                          .height;
    return h1 + h2 + kQuoteChrome;
}

double MessageCell::recordHeight(const QVariantMap& data, double screenWidth, double screenHeight) {
    const double room = std::min(kMostText, screenHeight - kRecordChrome);
    // Header and content each get the whole room on their own, and their heights add up with the
    // 30 of chrome.
    return fitted(Reply::text(data, QStringLiteral("messageContent")), Fonts::system(20),
                  Fonts::system(17), screenWidth - 16, room)
               .height +
           fitted(Reply::text(data, QStringLiteral("messageHeader")), Fonts::system(20),
                  Fonts::boldSystem(14), screenWidth - 16, room)
               .height +
           kRecordChrome;
}

void MessageCell::initWithData(const QVariantMap& data, bool isComment, int num) {
    // The row kind comes only from isComment; num plays no part in the layout.
    Q_UNUSED(num)
    if (isComment)
        buildComment(data);
    else
        buildRecord(data);
}

void MessageCell::buildComment(const QVariantMap& data) {
    const double W = Device::screenSize().width();
    QWidget* view = contentView();
    const double H = Device::screenSize().height();
    const auto text = CommentContent::messageText(Reply::text(data, QStringLiteral("content")));
    // The same measurement as commentHeight, so the content label's frame matches the height the
    // table gave the row.
    const auto own = fitted(text.own, courier(15), courier(15), W - 16, H - kCommentChrome);
    const double h1 = own.height;
    // Names end inside the screen, a long one with its "…" in sight. 18 high cuts the tops and
    // feet of 15-point glyphs: 22, centred where the 18 lay.
    label(view, QRectF(4, 6, W - 8, 22), Reply::text(data, QStringLiteral("userName")), courier(15),
          textColour(), "nameLabel");
    label(view, QRectF(8, 26, W, 22), Reply::text(data, QStringLiteral("args1")), courier(11),
          QXBaseViewController::secondaryGrey(), "timeLabel");
    // The comment text starts at 48, below the name (6 to 28) and the time (26 to 48).
    wrapped(view, QRectF(8, 48, W - 16, h1), own.text, courier(15), textColour(), "contentLabel");
    double y = 48 + h1;
    if (text.hasQuote) {
        const auto quote = fitted(text.quote, courier(14), courier(13), W - 16,
                                  std::min(kMostText, H - kQuoteChrome));
        const double h2 = quote.height;
        auto* box = new QWidget(view);
        box->setObjectName(QStringLiteral("quoteBox"));
        // The box starts 8 below the text and is 28 taller than the quote: 8 above the head line,
        // the head down to 27, then the quote and 1 to spare below it.
        box->setGeometry(QRectF(16, 56 + h1, W - 24, h2 + 28).toRect());
        box->setAutoFillBackground(true);
        QPalette p = box->palette();
        // At night a dark box with light text stands out from the night grey.
        const bool night = QXBaseViewController::isNight();
        p.setColor(QPalette::Window, night ? QColor(56, 56, 56) : QColor(Qt::white));
        box->setPalette(p);
        QColor blue(Qt::blue);
        blue.setAlphaF(0.5);
        // At night the half-transparent blue is replaced by a solid light blue.
        if (night)
            blue = QColor(140, 180, 255);
        // A whole line of its font, centred where the 15 lay.
        label(box, Fonts::lineFrame(QRectF(8, 8, box->width() - 16, 15), courier(14)),
              text.quoteHead, courier(14), blue, "quoteHeadLabel");
        wrapped(box, QRectF(8, 27, box->width() - 16, h2), quote.text, courier(13), textColour(),
                "quoteLabel");
        box->show();
        // geometry().bottom() is the box's last pixel row, so the link starts directly below the
        // box.
        y = box->geometry().bottom() + 1;
    }
    auto* link = new Button(view);
    link->setObjectName(QStringLiteral("newsLink"));
    link->setGeometry(QRectF(4, y, W - 8, 30).toRect());
    const QFont font = courier(15);
    link->setFont(font);
    link->setTitleColor(QXBaseViewController::secondaryGrey());
    link->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString title =
        QStringLiteral("新闻链接：%1").arg(Reply::text(data, QStringLiteral("newTitle")));
    // TextCut first shortens the title to a few lines, then it is elided to one line as wide as
    // the button; the tooltip keeps the full title.
    link->setText(QFontMetricsF(font).elidedText(TextCut::cut(title, TextCut::kFewLines),
                                                 Qt::ElideRight, W - 8));
    link->setToolTip(title);
    // The click runs whatever block setNewsTitleBlock set; if none is set, nothing happens.
    connect(link, &QAbstractButton::clicked, this, [this] { newsTitleBtnPressed(); });
    link->show();
}

void MessageCell::buildRecord(const QVariantMap& data) {
    const double W = Device::screenSize().width();
    QWidget* view = contentView();
    QString header = Reply::text(data, QStringLiteral("messageHeader"));
    QString content = Reply::text(data, QStringLiteral("messageContent"));
    const QString time = Reply::text(data, QStringLiteral("messagetime"));
    const QString msg = Reply::text(data, QStringLiteral("msg"));
    if (!msg.isNull() && header.isNull() && content.isNull()) {
        // A stored push message holds only its text: one line in its 30-point row.
        m_titleLabel =
            label(view, Fonts::lineFrame(QRectF(8, 6, W - 16, 18), Fonts::boldSystem(14)),
                  QString(), Fonts::boldSystem(14), textColour(), "titleLabel");
        // simplified() turns the message's line breaks and runs of spaces into single spaces, so
        // it sits on one line.
        m_titleLabel->setText(QFontMetricsF(Fonts::boldSystem(14))
                                  .elidedText(TextCut::cut(msg, TextCut::kFewLines).simplified(),
                                              Qt::ElideRight, W - 16));
        // The info and date labels are zero high here, so they take no room, yet titleLabel(),
        // infoLabel() and dateLabel() return a label in both layouts.
        m_infoLabel =
            label(view, QRectF(8, 24, W, 0), QString(), font(), textColour(), "infoLabel");
        m_dateLabel = label(view, QRectF(0, 24, W - 8, 0), time, Fonts::system(12),
                            QXBaseViewController::secondaryGrey(), "dateLabel");
        return;
    }
    // The same room as recordHeight, so both texts are cut where the row height expects them to
    // be.
    const double room = std::min(kMostText, Device::screenSize().height() - kRecordChrome);
    const auto title = fitted(header, Fonts::boldSystem(14), Fonts::boldSystem(14), W - 16, room);
    const double hH = title.height;
    m_titleLabel = wrapped(view, QRectF(8, 8, W - 16, hH), title.text, Fonts::boldSystem(14),
                           textColour(), "titleLabel");
    const auto info = fitted(content, Fonts::system(20), Fonts::system(17), W - 16, room);
    const double hC = info.height;
    // The content starts directly below the header, at 8 + hH.
    m_infoLabel = wrapped(view, QRectF(8, 8 + hH, W - 16, hC), info.text, Fonts::system(17),
                          textColour(), "infoLabel");
    m_dateLabel =
        label(view, QRectF(0, 8 + hH + hC, W - 8, Fonts::lineRoom(17, Fonts::system(12))), time,
              Fonts::system(12), QXBaseViewController::secondaryGrey(), "dateLabel");
    // The date's frame ends 8 points from the right edge, and its text is right-aligned within it.
    m_dateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void MessageCell::newsTitleBtnPressed() {
    if (m_newsTitleBlock)
        m_newsTitleBlock();
}
