/*
 * Builds the paged guide: a content area three frames wide holding one picture per page, side by
 * side, with the begin button on the last picture. The picture names depend on whether the screen
 * height is 480. The button is created in the constructor, and addBeginClick wires it afterwards.
 */
#include "app/GuideView.h"

#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"

namespace {
constexpr int kPages = 3;
}

GuideView::GuideView(const QRect& frame, QWidget* parent) : PagingScrollView(parent) {
    setGeometry(frame);
    setContentSize(QSize(kPages * frame.width(), frame.height()));
    setBackground(Qt::transparent);
    setPagingEnabled(true);
    setBounces(false);

    const QSize screen = Device::screenSize().toSize();
    for (int n = 1; n <= kPages; ++n) {
        auto* page = new ImageView(contentView());
        page->setObjectName(QStringLiteral("guidePage%1").arg(n));
        // Page n starts at (n - 1) frame widths, so a frame 320 wide puts page 3 at x 640; the
        // page takes the screen size less 20 in height, not the frame's size.
        page->setGeometry((n - 1) * frame.width(), 0, screen.width(), screen.height() - 20);
        page->setPixmap(Bundle::image(pageImageName(n)));
        if (n == kPages) {
            // Sits 20 points past the picture's bottom; only its part on the picture is tappable.
            m_button = new Button(page);
            m_button->setObjectName(QStringLiteral("beginButton"));
            // On a 320 by 568 screen the button spans x 220 to 320 and y 508 to 568, while its
            // page ends at 548.
            m_button->setGeometry(screen.width() - 100, screen.height() - 60, 100, 60);
        }
    }
}

void GuideView::addBeginClick(std::function<void()> action, QObject* target) {
    // Connected with target as context, so the action stops running once target is destroyed; each
    // call adds one more connection.
    connect(m_button, &Button::clicked, target, [action = std::move(action)] { action(); });
}

QString GuideView::pageImageName(int n) {
    // qFuzzyCompare is used because the height is a floating-point value.
    const bool shortScreen = qFuzzyCompare(Device::screenSize().height(), 480.0);
    return shortScreen ? QStringLiteral("引导页-%1-960_01").arg(n)
                       : QStringLiteral("引导页-%1").arg(n);
}
