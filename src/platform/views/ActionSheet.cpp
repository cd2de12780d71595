/*
 * Builds a bottom sheet out of two rounded frames: a group holding the optional title and the
 * choice buttons, and a separate box holding the cancel button. Buttons are registered with
 * ChoiceLayer through addButton in the order given, and cancel is registered last, so indexes
 * follow that order. layoutBox pins the cancel box to the bottom of the layer and stacks the group
 * just above it.
 */
#include "platform/views/ActionSheet.h"

#include "platform/views/Label.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The gap at the sides, below the cancel box, and between the two boxes.
constexpr int kMargin = 8;
// The height of every button, which is also the height given to the cancel box.
constexpr int kRowHeight = 57;

QPushButton* makeButton(const QString& text, QWidget* parent, bool cancel) {
    auto* b = new QPushButton(text, parent);
    b->setFixedHeight(kRowHeight);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-top: 1px solid #d8d8dc;"
                       " color: #007aff; font-size: 20px; background: transparent;"
                       " %1 }"
                       "QPushButton:pressed { background: #e5e5ea; }")
            .arg(cancel ? QStringLiteral("font-weight: bold; border-top: none;") : QString()));
    return b;
}
} // namespace

ActionSheet::ActionSheet(const QString& title, const QStringList& buttons,
                         const QString& cancelTitle, QWidget* host)
    : ChoiceLayer(host) {
    setObjectName(QStringLiteral("ActionSheet"));
    m_group = new QFrame(this);
    m_group->setObjectName(QStringLiteral("sheetBox"));
    // The rule names both frames, so the cancel box can reuse this style sheet as it is.
    m_group->setStyleSheet(
        QStringLiteral("QFrame#sheetBox, QFrame#sheetCancelBox { background: #f7f7f7;"
                       " border-radius: 13px; }"));
    auto* column = new QVBoxLayout(m_group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = new Label(title, m_group);
    m_title->setObjectName(QStringLiteral("sheetTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setContentsMargins(16, 14, 16, 14);
    m_title->setStyleSheet(QStringLiteral("font-size: 13px; color: #8f8f8f;"));
    m_title->setVisible(!title.isEmpty());
    column->addWidget(m_title);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = makeButton(buttons.at(i), m_group, false);
        // With no title shown, the first button loses its top line so the box does not start with
        // a separator. The replaced text must match makeButton's style sheet exactly.
        if (i == 0 && title.isEmpty())
            b->setStyleSheet(b->styleSheet().replace("border-top: 1px solid #d8d8dc;", ""));
        b->setObjectName(QStringLiteral("sheetButton%1").arg(i));
        column->addWidget(b);
        // The i-th choice is registered i-th, which gives it answer index i.
        addButton(b);
    }

    auto* cancelBox = new QFrame(this);
    m_cancelBox = cancelBox;
    cancelBox->setObjectName(QStringLiteral("sheetCancelBox"));
    cancelBox->setStyleSheet(m_group->styleSheet());
    auto* cancelColumn = new QVBoxLayout(cancelBox);
    cancelColumn->setContentsMargins(0, 0, 0, 0);
    QPushButton* cancel = makeButton(cancelTitle, cancelBox, true);
    cancel->setObjectName(QStringLiteral("sheetCancel"));
    cancelColumn->addWidget(cancel);
    // Registered last, so with n choices cancel gets index n, which equals buttonCount() - 1.
    addButton(cancel);
}

ActionSheet* ActionSheet::showSheet(const QString& title, const QStringList& buttons,
                                    Handler handler, const QString& cancelTitle, QWidget* host) {
    auto* sheet = new ActionSheet(title, buttons, cancelTitle, host);
    // The handler is set before present.
    sheet->setHandler(std::move(handler));
    sheet->present();
    return sheet;
}

QString ActionSheet::title() const {
    return m_title->text();
}

// Example: for a 375×667 layer, w is 359 and the cancel box spans y 602 to 659. The group ends at
// y 594, so with two buttons and no title (a height of about 114) it starts near 480.
void ActionSheet::layoutBox() {
    const int w = width() - 2 * kMargin;
    const int groupHeight = m_group->sizeHint().height();
    const int cancelTop = height() - kMargin - kRowHeight;
    m_cancelBox->setGeometry(kMargin, cancelTop, w, kRowHeight);
    m_group->setGeometry(kMargin, cancelTop - kMargin - groupHeight, w, groupHeight);
}
