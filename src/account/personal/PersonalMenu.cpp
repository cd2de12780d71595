/*
 * Serves the personal centre's menu table. It builds the icon and title lists from a fixed six-row
 * table, skipping the first two rows for member level 0, and maps each visible row back to its
 * place in that table to decide the row's badge and the screen it opens. Cells are built fresh on
 * each request and coloured for day or night. Selecting a row puts the previous row's icon back to
 * normal and gives the new row its "-sel" icon before acting. The offline row starts the shared
 * download, or shows a waiting message while one already runs.
 */
#include "account/personal/PersonalMenu.h"

#include "account/personal/OfflineDownload.h"
#include "account/personal/PersonalViewController.h"
#include "account/personal/RightCell.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/Screens.h"
#include "core/ui/WaitVC.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/BadgeView.h"
#include "platform/views/ImageView.h"

#include <QLabel>

namespace {
// These are indices into kMenu, not table rows, so compare them only through actionIndex.
constexpr int kMessagesAction = 3;
constexpr int kOfflineAction = 5;

struct MenuRow {
    const char* icon;
    const char* title;
};
const MenuRow kMenu[] = {{"ownInfo", "个人信息"}, {"passWord", "密码修改"},
                         {"favourite", "收藏夹"}, {"comments", "我的消息"},
                         {"setting", "设置"},     {"cache", "离线新闻"}};
} // namespace

PersonalMenu::PersonalMenu(PersonalViewController* screen, int memberLevel)
    : m_screen(screen), m_memberLevel(memberLevel) {
    // Level 0 drops the profile and password rows, so a guest's table has four rows.
    const int first = m_memberLevel == 0 ? 2 : 0;
    for (int i = first; i < int(std::size(kMenu)); ++i) {
        m_icons << QString::fromUtf8(kMenu[i].icon);
        m_titles << QString::fromUtf8(kMenu[i].title);
    }
}

// Maps a table row to its kMenu index: at level 0, row 0 is favourites (index 2) and row 1 is
// messages (index 3); for members the row and the index are the same.
int PersonalMenu::actionIndex(int row) const {
    return m_memberLevel == 0 ? row + 2 : row;
}

int PersonalMenu::numberOfRowsInSection(TableView*, int) {
    return int(m_titles.size());
}

qreal PersonalMenu::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

TableViewCell* PersonalMenu::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const bool night = QXBaseViewController::isNight();
    auto* cell = new RightCell;
    cell->setBackgroundColor(night ? QXBaseViewController::nightGrey() : QColor(Qt::white));
    const int row = indexPath.row;
    cell->infoLabel()->setText(m_titles.value(row));
    // At night the row reads white on the night grey, as the drawer's rows do: the icon's grey
    // and the selection red would vanish there.
    if (night) {
        QPalette p = cell->infoLabel()->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        cell->infoLabel()->setPalette(p);
    }
    cell->signImageView()->setPixmap(QXBaseViewController::dayOrNightImage(m_icons.value(row)));
    if (actionIndex(row) == kMessagesAction) {
        // The messages row gets a breathing red dot only while a HaveNewMessage entry is stored;
        // otherwise any badge on the icon is cleared.
        if (UserDefaults::standard().contains(Keys::HaveNewMessage))
            BadgeView::showBadge(cell->signImageView(), BadgeView::Style::RedDot, 1,
                                 BadgeView::Animation::Breathe);
        else
            BadgeView::clearBadge(cell->signImageView());
    }
    return cell;
}

void PersonalMenu::setRowIcon(TableView* tableView, int row, bool selected) {
    // If the table gives back no RightCell for row {0, row}, or there is no table, the icon is
    // left as it is.
    auto* cell =
        tableView ? qobject_cast<RightCell*>(tableView->cellForRowAtIndexPath({0, row})) : nullptr;
    if (!cell)
        return;
    const QString name = m_icons.value(row);
    cell->signImageView()->setPixmap(QXBaseViewController::dayOrNightImage(
        selected ? QStringLiteral("%1-sel").arg(name) : name));
}

void PersonalMenu::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    // While the screen is covered, a tap neither moves the highlight nor opens anything.
    if (m_screen->isCovered())
        return;
    // The old row's icon is reset only when a different row is chosen, so tapping the same row
    // again keeps its red icon.
    if (m_selectedRow && *m_selectedRow != indexPath.row)
        setRowIcon(tableView, *m_selectedRow, false);
    m_selectedRow = indexPath.row;
    setRowIcon(tableView, indexPath.row, true);

    switch (actionIndex(indexPath.row)) {
    case 0: {
        // The header shows a changed nickname at once; the screen may be gone by the reply.
        const QPointer<PersonalViewController> screen(m_screen);
        Screens::ownProfile().push(m_screen, m_screen->isInfoUpdated(),
                                   [screen](const QString& nickname) {
                                       if (screen)
                                           screen->infoUpdated(nickname);
                                   });
        return;
    }
    case 1:
        Screens::push(m_screen, Screens::SetPassword);
        return;
    case 2:
        Screens::push(m_screen, Screens::Favorites);
        return;
    case kMessagesAction:
        Screens::push(m_screen, Screens::MessageCenter);
        return;
    case 4:
        Screens::push(m_screen, Screens::Settings);
        return;
    case kOfflineAction:
        if (OfflineDownload::sharedInstance().isLoadingNews())
            WaitVC::showWaitViewWithMessage(QStringLiteral("正在下载离线新闻.."));
        else
            OfflineDownload::sharedInstance().loadOffLineNews();
        return;
    default:
        return;
    }
}
