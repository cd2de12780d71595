#include "platform/views/AlertView.h"

#include "platform/views/Label.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kBoxWidth = 270;
constexpr int kButtonHeight = 44;

const char* kButtonStyle = "QPushButton { border: none; border-top: 1px solid #d8d8dc;"
                           " color: #007aff; font-size: 17px; background: transparent; }"
                           "QPushButton:pressed { background: #e5e5ea; }";
} // namespace

AlertView::AlertView(const QString& title, const QString& message, const QStringList& buttons,
                     QWidget* host)
    : ChoiceLayer(host) {
    setObjectName(QStringLiteral("AlertView"));
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("alertBox"));
    m_box->setStyleSheet(QStringLiteral("#alertBox { background: #f7f7f7; border-radius: 12px; }"));
    auto* column = new QVBoxLayout(m_box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(16, 20, 16, 20);
    text->setSpacing(4);
    m_title = new Label(title, m_box);
    m_title->setObjectName(QStringLiteral("alertTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: black;"));
    m_title->setVisible(!title.isEmpty());
    m_message = new Label(message, m_box);
    m_message->setObjectName(QStringLiteral("alertMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("font-size: 13px; color: black;"));
    m_message->setVisible(!message.isEmpty());
    text->addWidget(m_title);
    text->addWidget(m_message);
    column->addLayout(text);

    // Two buttons sit side by side, more stack up, as the phone draws them.
    QBoxLayout* row = buttons.size() == 2 ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                          : static_cast<QBoxLayout*>(new QVBoxLayout);
    row->setSpacing(0);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* b = new QPushButton(buttons.at(i), m_box);
        b->setObjectName(QStringLiteral("alertButton%1").arg(i));
        b->setFixedHeight(kButtonHeight);
        QString style = QString::fromLatin1(kButtonStyle);
        if (buttons.size() == 2 && i == 1)
            style.replace("border-top:", "border-left: 1px solid #d8d8dc; border-top:");
        b->setStyleSheet(style);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        addButton(b);
    }
    column->addLayout(row);
    m_box->setFixedWidth(kBoxWidth);
}

AlertView* AlertView::showAlert(const QString& title, const QString& message,
                                const QStringList& buttons, Handler handler, QWidget* host) {
    auto* alert = new AlertView(title, message, buttons, host);
    alert->setHandler(std::move(handler));
    alert->present();
    return alert;
}

QString AlertView::title() const {
    return m_title->text();
}
QString AlertView::message() const {
    return m_message->text();
}

void AlertView::layoutBox() {
    m_box->adjustSize();
    const QSize s = m_box->sizeHint();
    m_box->setGeometry((width() - kBoxWidth) / 2, (height() - s.height()) / 2, kBoxWidth,
                       s.height());
}
