#include "activity/draw/ShowUIVIEW.h"

#include "platform/screens/Window.h"
#include "platform/services/Bundle.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"

#include <QLabel>

ShowUIVIEW::ShowUIVIEW(const QRect& frame, const QString&, std::function<void()>, QWidget* parent)
    : QWidget(parent), m_bgview(new ImageView(this)), m_title(new Label(this)),
      m_theInfo(new Label(this)) {
    setObjectName(QStringLiteral("drawResultPopup"));
    setGeometry(frame);
    m_bgview->setGeometry(0, 0, frame.width(), frame.height());
    m_bgview->setPixmap(Bundle::image(QStringLiteral("中奖提示框")));
    m_title->setObjectName(QStringLiteral("popupTitle"));
    m_title->setGeometry(0, 25, frame.width(), 30);
    m_title->setFont(Fonts::system(14));
    m_title->setAlignment(Qt::AlignCenter);
    QPalette red = m_title->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_title->setPalette(red);
    m_theInfo->setObjectName(QStringLiteral("popupInfo"));
    m_theInfo->setGeometry(0, 45, frame.width(), 40);
    m_theInfo->setFont(Fonts::system(12));
    m_theInfo->setAlignment(Qt::AlignCenter);
    m_theInfo->setWordWrap(true);
    QPalette black = m_theInfo->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_theInfo->setPalette(black);
}

void ShowUIVIEW::refreshInfo(const QString& title, const QString& info) {
    m_title->setText(title);
    m_theInfo->setText(info);
}

void ShowUIVIEW::showInWindow() {
    Window* window = Window::current();
    if (!window)
        return;
    window->addOverlay(this);
    show();
}

void ShowUIVIEW::cancelAction() {
    hide();
    setParent(nullptr);
    deleteLater();
}
