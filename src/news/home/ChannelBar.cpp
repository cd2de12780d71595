/*
 * Builds a horizontal scroll bar of channel buttons and tracks the one marked button in
 * m_lastSecondIndexBtn. Each button is tagged kButtonTag plus its index, which is how button()
 * finds it again. create must run first: until m_view is set, button() returns null and reveal
 * does nothing.
 */
#include "news/home/ChannelBar.h"

#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "news/home/QXBaseSortViewController.h"
#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Tags.h"

namespace {
constexpr int kButtonTag = QXBaseSortViewController::kButtonTag;
}

ScrollView* ChannelBar::create(QWidget* screen, const QList<SecondIndexItem>& channels, int count,
                               ScrollViewDelegate* delegate, std::function<void(Button*)> tapped) {
    const double w = ViewCommon::screenW();
    auto* bar = new ScrollView(screen);
    bar->setObjectName("btnScrollView");
    bar->setGeometry(ViewCommon::frame(0, 64, w, 30));
    bar->setDelegate(delegate);
    bar->setBackground(QColor::fromRgbF(217 / 255.0f, 217 / 255.0f, 217 / 255.0f, 0.8f));
    // Three 100-wide buttons with four gaps fill the width: w 375 gives gap int(18.75) = 18 and
    // step s = 118, so five channels need 18 + 590 = 608 points of content.
    m_barGap = int((w - 300) * 0.25);
    const int g = m_barGap;
    const int s = g + 100;
    bar->setContentSize(QSize(g + s * count, 30));
    m_view = bar;

    for (int i = 0; i < count; ++i) {
        Button* button = UIFactory::createButtonWithFrame(
            QRectF(g + s * i, 5, 100, 20), channels.at(i).bName, QString(), screen, nullptr);
        // Guards against a click reaching a button already destroyed; the connection lives as long
        // as screen.
        QPointer<Button> guard(button);
        QObject::connect(button, &QAbstractButton::clicked, screen, [tapped, guard] {
            if (guard)
                tapped(guard);
        });
        // Moved into the bar's content view so that it scrolls with the content.
        button->setParent(bar->contentView());
        button->setFont(Fonts::system(15));
        // The font is set first because lineFrame sizes the frame to that font.
        button->setGeometry(Fonts::lineFrame(QRectF(g + s * i, 5, 100, 20), button->font()));
        Tags::setTag(button, kButtonTag + i);
        button->setSelectedBackgroundImage(Bundle::image(QStringLiteral("圆角矩形-2")));
        button->setTitleColor(Qt::black);
        button->setSelectedTitleColor(Qt::white);
        button->setObjectName(QStringLiteral("channel%1").arg(i));
        button->show();
        // The first button starts marked so that select and mark always have a previous button to
        // clear.
        if (i == 0) {
            button->setSelected(true);
            m_lastSecondIndexBtn = button;
        }
    }
    bar->show();
    return bar;
}

Button* ChannelBar::button(int channel) const {
    if (!m_view)
        return nullptr;
    return qobject_cast<Button*>(Tags::viewWithTag(m_view, kButtonTag + channel));
}

void ChannelBar::select(Button* sender) {
    // Without this return, the same button would be selected and then at once deselected.
    if (sender == m_lastSecondIndexBtn)
        return;
    sender->setSelected(true);
    if (m_lastSecondIndexBtn)
        m_lastSecondIndexBtn->setSelected(false);
    m_lastSecondIndexBtn = sender;
}

void ChannelBar::mark(int channel) {
    // Clears before it sets, so marking the channel already marked leaves it marked; an unknown
    // channel leaves no button marked.
    if (m_lastSecondIndexBtn)
        m_lastSecondIndexBtn->setSelected(false);
    m_lastSecondIndexBtn = button(channel);
    if (m_lastSecondIndexBtn)
        m_lastSecondIndexBtn->setSelected(true);
}

void ChannelBar::reveal(int channel, bool animated) {
    if (m_view)
        m_view->setContentOffset(QPoint((channel - 2) * (m_barGap + 100), 0), animated);
}
