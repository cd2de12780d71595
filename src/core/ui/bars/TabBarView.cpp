/*
 * Builds the picture tab bar and handles its taps. The constructor lays out kItems buttons side by
 * side over a background image and connects each click to itemClick. itemClick clears the
 * selection on every direct child button, selects the tapped one and passes its tag to the
 * delegate, if one is set.
 */
#include "core/ui/bars/TabBarView.h"

#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/Tags.h"

#include <QPalette>

TabBarView::TabBarView(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame.toRect());
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(Bundle::image(QStringLiteral("底部_02"))));
    setPalette(palette);
    setAutoFillBackground(true);

    // Each slot is a quarter of the screen width, not of frame, so the four buttons span the
    // screen. For example, a 320-wide screen puts them at x 0, 80, 160 and 240.
    const double w = Device::screenSize().width() * 0.25;
    for (int i = 0; i < kItems; ++i) {
        auto* button = new Button(this);
        button->setGeometry(QRectF(i * w, 2, w, frame.height()).toRect());
        button->setImage(Bundle::image(QStringLiteral("p4-1首页_%1").arg(i + 1)));
        button->setSelectedImage(Bundle::image(QStringLiteral("p4-1首页选中_%1").arg(i + 1)));
        // The tag is the index 0 to 3 that itemClick reports to the delegate.
        Tags::setTag(button, i);
        connect(button, &Button::clicked, this, [this, button] { itemClick(button); });
        m_buttons << button;
    }
    m_buttons.first()->setSelected(true);
}

void TabBarView::itemClick(Button* button) {
    for (Button* b : findChildren<Button*>(Qt::FindDirectChildrenOnly))
        b->setSelected(false);
    button->setSelected(true);
    if (m_delegate)
        m_delegate->tabBarView(this, Tags::tag(button));
}
