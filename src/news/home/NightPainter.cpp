/*
 * Repaints the home screen for the day or night setting, which is read from QXBaseViewController
 * on each call. It covers the page tables, the drawer's tables, the carousel and the backgrounds.
 */
#include "news/home/NightPainter.h"

#include "core/ui/QXBaseViewController.h"
#include "core/ui/ViewCommon.h"
#include "news/home/ChannelDrawer.h"
#include "news/home/ChannelPages.h"
#include "news/home/DrawerMenu.h"
#include "news/home/carousel/CarouselHeader.h"
#include "platform/services/Bundle.h"
#include "platform/views/TableView.h"

#include <QBrush>

NightPainter::NightPainter(QXBaseViewController* screen, const ChannelPages& pages,
                           const ChannelDrawer& drawer, const DrawerMenu& menu)
    : m_screen(screen), m_pages(pages), m_drawer(drawer), m_menu(menu) {}

// This is static so that DrawerMenu can use it when it builds its table, before any repaint.
QBrush NightPainter::tableBackground() {
    if (QXBaseViewController::isNight())
        return QXBaseViewController::nightGrey();
    return QBrush(Bundle::image(QStringLiteral("图层-11")));
}

void NightPainter::changeNightMode() const {
    const bool night = QXBaseViewController::isNight();
    const QColor day = QXBaseViewController::contentGrey();
    // Page tables turn black at night and content grey by day, then reload so their cells redraw.
    for (TableView* table : m_pages.tables()) {
        table->setBackground(night ? QColor(Qt::black) : day);
        table->reloadData();
    }
    // The drawer's tables are only reloaded; DrawerMenu::cell reads the mode again and recolours
    // each row.
    if (QWidget* panel = m_drawer.panel())
        for (TableView* table : panel->findChildren<TableView*>())
            table->reloadData();
    if (CarouselHeader* carousel = m_pages.carousel())
        carousel->changeNightMode();
    ViewCommon::fillBackground(m_screen->bgImage(),
                               night ? QXBaseViewController::nightGrey() : day);
    ViewCommon::fillBackground(m_drawer.panel(), tableBackground());
    ViewCommon::fillBackground(m_menu.table(), tableBackground());
}
