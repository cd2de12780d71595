/*
 * Builds a centred alert box over the dimming layer from ChoiceLayer: a scrollable area with the
 * wrapped title and message, then the buttons. Each button is registered through addButton, which
 * gives it the index it answers with. layoutBox measures the texts at their drawn width and works
 * out how much of them fits beside the buttons. It then places the buttons and centres the box in
 * the layer.
 */
#include "platform/views/AlertView.h"

#include "platform/views/Fonts.h"
#include "platform/views/ScrollView.h"
#include "platform/views/WrappingLabel.h"

#include <QFrame>
#include <QPushButton>

namespace {
constexpr int kBoxWidth = 270;
constexpr int kButtonHeight = 44;
constexpr int kSide = 16;       // text margin left and right
constexpr int kTopBottom = 20;  // text margin above and below
constexpr int kSpacing = 4;     // between title and message
constexpr int kScreenEdge = 20; // the least room between the box and the window's edges

// Shared button look; each button's top border is the divider line between it and what lies above.
const char* kButtonStyle = "QPushButton { border: none; border-top: 1px solid #d8d8dc;"
                           " color: #007aff; font-size: 17px; background: transparent; }"
                           "QPushButton:pressed { background: #e5e5ea; }";

WrappingLabel* textLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new WrappingLabel(parent, WrappingLabel::Breaks::Words);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    label->setText(text);
    // An empty title or message is hidden, and layoutBox then gives it no room and no spacing.
    label->setVisible(!text.isEmpty());
    return label;
}
} // namespace

AlertView::AlertView(const QString& title, const QString& message, const QStringList& buttons,
                     QWidget* host)
    : ChoiceLayer(host) {
    setObjectName(QStringLiteral("AlertView"));
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("alertBox"));
    m_box->setStyleSheet(QStringLiteral("#alertBox { background: #f7f7f7; border-radius: 12px; }"));

    // Title and message scroll together when they are taller than the window allows.
    m_texts = new ScrollView(m_box);
    m_texts->setObjectName(QStringLiteral("alertTexts"));
    m_title = textLabel(title, Fonts::boldSystem(17), m_texts->contentView());
    m_title->setObjectName(QStringLiteral("alertTitle"));
    m_message = textLabel(message, Fonts::system(13), m_texts->contentView());
    m_message->setObjectName(QStringLiteral("alertMessage"));

    for (int i = 0; i < buttons.size(); ++i) {
        auto* b = new QPushButton(buttons.at(i), m_box);
        b->setObjectName(QStringLiteral("alertButton%1").arg(i));
        QString style = QString::fromLatin1(kButtonStyle);
        // With exactly two buttons the second also gets a left border, drawing the divider between
        // them.
        if (buttons.size() == 2 && i == 1)
            style.replace("border-top:", "border-left: 1px solid #d8d8dc; border-top:");
        b->setStyleSheet(style);
        b->setFocusPolicy(Qt::NoFocus);
        addButton(b);
    }
    layoutBox();
}

AlertView* AlertView::showAlert(const QString& title, const QString& message,
                                const QStringList& buttons, Handler handler, QWidget* host) {
    auto* alert = new AlertView(title, message, buttons, host);
    alert->setHandler(std::move(handler));
    // present() comes after setHandler, so the alert is not shown before its handler is set.
    alert->present();
    return alert;
}

QString AlertView::title() const {
    return m_title->text();
}
QString AlertView::message() const {
    return m_message->text();
}

// Worked example: a title 22 high and a message 36 high give y = 20, 42, 46, 82, so the texts need
// 102. With two buttons the box is 102 + 44 = 146 tall. On a 667-high layer the room for texts is
// 667 - 40 - 44 = 583, so nothing scrolls and the box's top is (667 - 146) / 2 = 260.
void AlertView::layoutBox() {
    // Title and message measured at the width they are drawn at.
    const int textWidth = kBoxWidth - 2 * kSide;
    int y = kTopBottom;
    for (WrappingLabel* label : {m_title, m_message}) {
        if (label->isHidden())
            continue;
        // Spacing goes only between two shown labels, never above the first.
        if (y > kTopBottom)
            y += kSpacing;
        const int h = label->heightForWidth(textWidth);
        label->setGeometry(kSide, y, textWidth, h);
        y += h;
    }
    const int textsHeight = y + kTopBottom;

    // Two buttons sit side by side, more stack up, as the phone draws them.
    const int count = int(buttonCount());
    const bool sideBySide = count == 2;
    const int buttonsHeight = kButtonHeight * (sideBySide ? 1 : count);
    // What the buttons and the 20-point edges leave for the texts, floored at 0; texts taller than
    // this scroll, because the scroll view gets their full height as content but only this much as
    // its frame.
    const int room = std::max(0, height() - 2 * kScreenEdge - buttonsHeight);
    const int shownTexts = std::min(textsHeight, room);
    m_texts->setGeometry(0, 0, kBoxWidth, shownTexts);
    m_texts->setContentSize(QSize(kBoxWidth, textsHeight));
    for (int i = 0; i < count; ++i) {
        const int w = sideBySide ? kBoxWidth / 2 : kBoxWidth;
        const int x = sideBySide ? i * w : 0;
        const int top = shownTexts + (sideBySide ? 0 : i * kButtonHeight);
        // The second of two buttons takes the rest of the width, 270 - 135 = 135 here, so no gap
        // is left even for an odd box width.
        button(i)->setGeometry(x, top, sideBySide && i == 1 ? kBoxWidth - w : w, kButtonHeight);
    }
    const int boxHeight = shownTexts + buttonsHeight;
    // The box's top is floored at 0, so a box taller than the layer starts at its top edge.
    m_box->setGeometry((width() - kBoxWidth) / 2, std::max(0, (height() - boxHeight) / 2),
                       kBoxWidth, boxHeight);
}
