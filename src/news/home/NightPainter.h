#pragma once

class ChannelDrawer;
class ChannelPages;
class DrawerMenu;
class QBrush;
class QXBaseViewController;

// The home screen's day and night colours: the background its tables and drawer start with, and
// the repaint of the pages, the drawer and the content view when the setting changes.
class NightPainter {
public:
    NightPainter(QXBaseViewController* screen, const ChannelPages& pages,
                 const ChannelDrawer& drawer, const DrawerMenu& menu);

    // The picture by day, the night grey by night.
    static QBrush tableBackground();

    void changeNightMode() const;

private:
    QXBaseViewController* m_screen;
    const ChannelPages& m_pages;
    const ChannelDrawer& m_drawer;
    const DrawerMenu& m_menu;
};
