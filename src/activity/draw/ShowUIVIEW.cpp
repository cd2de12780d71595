/*
 * Builds the result box's background, red heading and black info label once, then sizes everything
 * from the frame given at construction. refreshInfo sets both texts and picks a layout: a text
 * that fits one line keeps that frame, and any other text grows the box downward and lifts it so
 * it stays on the screen. showInWindow puts the box over the current window, and cancelAction
 * hides, detaches and deletes it. m_frame is kept so each refresh starts from the original frame
 * and not from an earlier grown one.
 */
#include "activity/draw/ShowUIVIEW.h"

#include "platform/screens/Device.h"
#include "platform/screens/Window.h"
#include "platform/services/Bundle.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/WrappingLabel.h"

#include <QLabel>
#include <cmath>

namespace {
// A prize longer than a line wraps inside the frame's border, below the title's room.
constexpr int kSide = 12;
constexpr int kWrappedTop = 55;
constexpr int kFoot = 36;
constexpr int kScreenMargin = 10;
} // namespace

ShowUIVIEW::ShowUIVIEW(const QRect& frame, const QString&, std::function<void()>, QWidget* parent)
    : QWidget(parent), m_bgview(new ImageView(this)), m_title(new Label(this)),
      m_theInfo(new WrappingLabel(this, WrappingLabel::Breaks::Words)), m_frame(frame) {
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
    QPalette black = m_theInfo->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_theInfo->setPalette(black);
}

void ShowUIVIEW::refreshInfo(const QString& title, const QString& info) {
    m_title->setText(title);
    m_theInfo->setText(info);
    const int w = m_frame.width();
    const QFontMetricsF metrics(m_theInfo->font());
    // The fit test uses the width inside the border. For a 221-wide frame, a text up to 197 points
    // wide with no line break stays on the original one-line layout.
    if (metrics.horizontalAdvance(info) <= w - 2 * kSide && !info.contains(u'\n')) {
        setGeometry(m_frame);
        m_theInfo->setGeometry(0, 45, w, 40);
    } else {
        const int lines = int(std::ceil(WrappingLabel::textHeight(
            info, m_theInfo->font(), w - 2 * kSide, WrappingLabel::Breaks::Words)));
        // The height is the wrapped text's height plus the title's room above and the foot below.
        // For example, text wrapping to 60 points needs 55 + 60 + 36 = 151, more than a 121 frame,
        // so the box becomes 151 tall.
        const int height = std::max(m_frame.height(), kWrappedTop + lines + kFoot);
        // Grown down from where it was put, and up as far as needed to stay on the screen.
        const int bottom = int(Device::screenSize().height()) - kScreenMargin;
        // The box moves up only when its bottom would pass 10 points above the screen's edge.
        // Clamping at 0 starts a box taller than the screen at the top.
        const int y = std::max(0, std::min(m_frame.y(), bottom - height));
        setGeometry(m_frame.x(), y, w, height);
        m_theInfo->setGeometry(kSide, kWrappedTop, w - 2 * kSide, lines);
    }
    // The background follows whichever geometry was chosen, so the frame picture always covers the
    // whole box.
    m_bgview->setGeometry(rect());
}

void ShowUIVIEW::showInWindow() {
    Window* window = Window::current();
    // Without a current window the box is never shown, and it lives on until cancelAction.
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
