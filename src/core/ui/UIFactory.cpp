/*
 * Builds configured platform and Qt widgets in single calls; none of them is put into a parent
 * here, so the caller places each one and owns it. The alert builder is the exception: it returns
 * whatever AlertView::showAlert gives. Pictures are loaded by name through Bundle::image, and
 * labels take their colours through a copied, edited and reapplied palette. A text field gets its
 * border and colours from setTextFieldColors or its own style sheet. setHintColour then runs last,
 * so the placeholder colour is set after any style sheet has been applied.
 */
#include "core/ui/UIFactory.h"

#include "core/ui/QXBaseViewController.h"

#include "platform/services/Bundle.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QLabel>
#include <QLineEdit>

namespace UIFactory {
QLabel* createLabelWithFrame(const QRectF& frame, const QString& text, const QColor& textColor,
                             const QFont& textFont, int textAlignment) {
    auto* label = new Label;
    label->setGeometry(Fonts::lineFrame(frame, textFont));
    label->setText(text);
    label->setFont(textFont);
    // The colour is the label's own wherever it is placed: inside a button a label would take
    // the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, textColor);
    label->setPalette(p);
    // Any value other than 0 and 1 falls through to the right. Example: 1 gives AlignHCenter |
    // AlignVCenter, while 2, -1 and 5 all give AlignRight | AlignVCenter.
    const Qt::Alignment h = textAlignment == 0   ? Qt::AlignLeft
                            : textAlignment == 1 ? Qt::AlignHCenter
                                                 : Qt::AlignRight;
    label->setAlignment(h | Qt::AlignVCenter);
    return label;
}

ActivityIndicatorView* createActivityIndicatorViewWithCenter(const QPointF& center,
                                                             ActivityIndicatorView::Style style) {
    auto* view = new ActivityIndicatorView(style);
    // A square of the style's side centred on center; e.g. side 20 at (100, 50) gives (90, 40, 20,
    // 20). The halves are taken with 2.0 so an odd side keeps its half point until toRect rounds
    // it.
    const int side = ActivityIndicatorView::sideFor(style);
    view->setGeometry(
        QRectF(center.x() - side / 2.0, center.y() - side / 2.0, side, side).toRect());
    return view;
}

Button* createButtonWithFrame(const QRectF& frame, const QString& title, const QString& bgImageName,
                              QObject* target, std::function<void()> action) {
    auto* button = new Button;
    button->setGeometry(frame.toRect());
    button->setText(title);
    if (!bgImageName.isEmpty())
        button->setBackgroundImage(Bundle::image(bgImageName));
    // With no action, nothing is connected. The context object is target when one is given, so the
    // connection goes away when target is destroyed; otherwise the button itself is the context.
    if (action)
        QObject::connect(button, &QAbstractButton::clicked, target ? target : button,
                         [action] { action(); });
    return button;
}

AlertView* createAlertViewWithTitle(const QString& title, const QString& message) {
    // AlertView::showAlert shows the alert at once, with the single button "确定".
    return AlertView::showAlert(title, message, {QStringLiteral("确定")});
}

ImageView* createImageViewWithFrame(const QRectF& frame, const QString& imageName) {
    auto* view = new ImageView;
    view->setGeometry(frame.toRect());
    // The test is isNull, not isEmpty: a non-null empty name still goes to Bundle::image, unlike
    // the button's background image.
    if (!imageName.isNull())
        view->setPixmap(Bundle::image(imageName));
    return view;
}

ActionSheet* createActionSheetWithTitle(const QString& title,
                                        std::function<void(int buttonIndex)> handler,
                                        const QString& otherButton1, const QString& otherButton2) {
    QStringList buttons;
    // The second title is looked at only when the first is present. ("A", "B") gives [A, B], ("A",
    // "") gives [A], and ("", "B") gives no other buttons.
    if (!otherButton1.isEmpty()) {
        buttons << otherButton1;
        if (!otherButton2.isEmpty())
            buttons << otherButton2;
    }
    auto* sheet = new ActionSheet(title, buttons, QStringLiteral("取消"));
    // The handler is moved into the sheet; the sheet is not shown here.
    sheet->setHandler(std::move(handler));
    return sheet;
}

namespace {
// A field's hint in the grey of times and links: the platform's half-transparent text colour
// fades into the field. Set once a style sheet's colours are in: they would replace it.
void setHintColour(QLineEdit* field) {
    // ensurePolished first, so that style and style-sheet polishing have already set the palette.
    // The placeholder colour written after it is then not overwritten by a later polish.
    field->ensurePolished();
    QPalette p = field->palette();
    p.setColor(QPalette::PlaceholderText, QXBaseViewController::secondaryGrey());
    field->setPalette(p);
}
} // namespace

QLineEdit* createTextFieldWithFrame(const QRectF& frame, BorderStyle borderStyle,
                                    const QString& placeHolder, bool secureEntry) {
    auto* field = new QLineEdit;
    field->setGeometry(frame.toRect());
    field->setPlaceholderText(placeHolder);
    field->setEchoMode(secureEntry ? QLineEdit::Password : QLineEdit::Normal);
    // Only None drops the frame. Bezel keeps the default frame and gets neither a style sheet nor
    // colours.
    field->setFrame(borderStyle != BorderStyle::None);
    // RoundedRect goes through setTextFieldColors, which sets the rounded sheet and calls
    // setHintColour itself. Line gets only a border sheet, with no colours.
    if (borderStyle == BorderStyle::RoundedRect)
        setTextFieldColors(field, borderStyle, Qt::white, Qt::black);
    else if (borderStyle == BorderStyle::Line)
        field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid black; }"));
    setHintColour(field);
    // No automatic capitalisation: a desktop line edit has none.
    return field;
}

void setTextFieldColors(QLineEdit* field, BorderStyle borderStyle, const QColor& background,
                        const QColor& text) {
    // HexArgb writes #AARRGGBB so that alpha survives; opaque white becomes "#ffffffff".
    const QString colours = QStringLiteral("background: %1; color: %2;")
                                .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb));
    // Each bordered style replaces the whole sheet, so the border is written again together with
    // the colours. Any other style keeps no sheet from here and takes the palette instead.
    if (borderStyle == BorderStyle::RoundedRect) {
        field->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid #cccccc; border-radius: 5px; %1 }")
                .arg(colours));
    } else if (borderStyle == BorderStyle::Line) {
        field->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid black; %1 }").arg(colours));
    } else {
        QPalette p = field->palette();
        p.setColor(QPalette::Base, background);
        p.setColor(QPalette::Text, text);
        field->setPalette(p);
    }
    // Rerun because the new sheet's polish would otherwise replace the placeholder colour.
    setHintColour(field);
}

WrappingLabel* createWrappingLabelWithFrame(const QRectF& frame, const QString& text,
                                            const QColor& textColor, const QFont& textFont,
                                            WrappingLabel::Breaks breaks) {
    // Unlike createLabelWithFrame, the frame is used exactly as given, with no growth to a line
    // height.
    auto* label = new WrappingLabel(nullptr, breaks);
    label->setGeometry(frame.toRect());
    label->setText(text);
    label->setFont(textFont);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, textColor);
    label->setPalette(p);
    return label;
}
} // namespace UIFactory
