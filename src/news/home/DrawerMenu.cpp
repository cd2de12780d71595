/*
 * Serves the drawer's menu table from the channel tree it reads by reference: one section per
 * first-level channel, whose rows are that channel's group of second-level channels, then four
 * fixed sections. Two ChannelTables hold per-section state: which sections show rows and which
 * headers are marked. m_lastBmTag remembers the header tapped last. headerClick updates all three,
 * pushes a screen or flips night mode, then reloads the table. createTable must run before header,
 * which sizes its button by the table's width.
 */
#include "news/home/DrawerMenu.h"

#include "core/NotificationNames.h"
#include "core/net/Reply.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/QXBaseViewController.h"
#include "core/ui/Screens.h"
#include "core/ui/ViewCommon.h"
#include "news/home/ChannelTreeLoader.h"
#include "news/home/LeftCell.h"
#include "news/home/NightPainter.h"
#include "news/home/QXBaseSortViewController.h"
#include "news/home/QXSectionHeaderButton.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/TableView.h"
#include "platform/views/Tags.h"

#include <QBrush>
#include <QLabel>

DrawerMenu::DrawerMenu(ViewController* screen, const ChannelTreeLoader& tree,
                       std::function<void()> closeDrawer)
    : QObject(screen), m_screen(screen), m_tree(tree), m_closeDrawer(std::move(closeDrawer)) {}

// The table is kept in m_table, a guarded pointer, so that header can read its width and
// headerClick can reload it.
TableView* DrawerMenu::createTable(QWidget* panel, TableViewDataSource* dataSource,
                                   TableViewDelegate* delegate) {
    auto* menu = new TableView(panel);
    menu->setObjectName("leftTableView");
    menu->setGeometry(ViewCommon::frame(30, 120, 140, ViewCommon::screenH() - 160));
    Tags::setTag(menu, QXBaseSortViewController::kMenuTableTag);
    menu->setBackground(NightPainter::tableBackground());
    menu->setSeparatorStyle(TableView::SeparatorStyle::None);
    menu->setDataSource(dataSource);
    menu->setDelegate(delegate);
    m_table = menu;
    menu->show();
    menu->reloadData();
    return menu;
}

// Zeroes every section's open and marked flags and forgets the last header, so the next tap counts
// as a first one.
void DrawerMenu::reset(bool night) {
    m_lastBmTag = 0;
    m_isNight = night;
    m_open = {};
    m_sectionSelect = {};
}

int DrawerMenu::firstLevelCount() const {
    return int(m_tree.firstIndex().size());
}

// A section below n takes its first-level channel's aName. The four after it are fixed, and any
// later section gets the night switch's title, whose text follows m_isNight.
QString DrawerMenu::sectionTitle(int section) const {
    const int n = firstLevelCount();
    if (section < n)
        return Reply::text(m_tree.firstIndex().at(section), QStringLiteral("aName"));
    switch (section - n) {
    case 0:
        return QStringLiteral("搜索");
    case 1:
        return QStringLiteral("活动中心");
    case 2:
        return QStringLiteral("限行信息");
    default:
        return m_isNight ? QStringLiteral("日间模式") : QStringLiteral("夜间模式");
    }
}

// With more than four first-level channels, the fixed sections take icons 3 to 6, the last three
// channels take icons 0 to 2, and every earlier channel takes icon 0. For n = 6: sections 0 to 3
// get icon 0, 4 and 5 get icons 1 and 2, and 6 to 9 get icons 3 to 6.
QString DrawerMenu::sectionIcon(int section) const {
    static const QStringList icons{
        QStringLiteral("Volume"),     QStringLiteral("Video-no"),
        QStringLiteral("Notes"),      QStringLiteral("Search"),
        QStringLiteral("椭圆-1-658"), QStringLiteral("Rounded-Rectangle-48-copy-4"),
        QStringLiteral("Shape-3")};
    const int n = firstLevelCount();
    if (n > 4) {
        // Past four first-level channels the fixed entries keep their own icons.
        if (section >= n)
            return icons.value(section - n + 3);
        return section < n - 3 ? icons.first() : icons.value(section - (n - 3));
    }
    // With four channels, an extra copy of icon 0 goes in front, so sections 0 and 1 share it and
    // the fixed sections 4 to 7 again get icons 3 to 6. With three channels, section i takes icon
    // i. An index past the list gives an empty name.
    QStringList list = icons;
    if (n >= 4)
        list.prepend(QStringLiteral("Volume"));
    return list.value(section);
}

// Only an open first-level section that has a group in the tree has rows. Fixed sections never do.
int DrawerMenu::rows(int section) const {
    if (section < 0 || section >= firstLevelCount() || m_open.at(section) != 1 ||
        section >= m_tree.groups().size())
        return 0;
    return int(m_tree.groups().at(section).size());
}

QWidget* DrawerMenu::header(int section) {
    const QString icon = sectionIcon(section);
    auto* header =
        new QXSectionHeaderButton(QRectF(0, 9.5, m_table->width(), 30), icon,
                                  QStringLiteral("%1-sel").arg(icon), sectionTitle(section));
    header->setObjectName(QStringLiteral("menuHeader%1").arg(section));
    if (section != firstLevelCount() + 3)
        header->bottomLineBtn()->hide();
    // The tag is kButtonTag plus the section, and headerClick subtracts kButtonTag to get the
    // section back.
    Tags::setTag(header, QXBaseSortViewController::kButtonTag + section);
    if (m_sectionSelect.at(section)) {
        header->signButton()->setSelected(true);
        QPalette p = header->textLabel()->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        header->textLabel()->setPalette(p);
    }
    // The handler reaches the header only through a guarded pointer and does nothing once that
    // pointer is null.
    QPointer<QXSectionHeaderButton> guard(header);
    connect(header, &QAbstractButton::clicked, this, [this, guard] {
        if (guard)
            headerClick(guard);
    });
    return header;
}

// Only headers of sections 0 to 2 open. A new one is marked and opened, and the previous one is
// unmarked and closed; the same one again flips both flags. Any other header is only marked, the
// previous one is unmarked and closed if it was among the first three, and a repeat tap leaves it
// marked.
void DrawerMenu::headerClick(QXSectionHeaderButton* header) {
    const int t = Tags::tag(header);
    const int p = m_lastBmTag;
    const int s = t - QXBaseSortViewController::kButtonTag;
    const bool hadLast = p != 0;
    const auto isFirstThree = [](int tag) {
        return tag >= QXBaseSortViewController::kButtonTag &&
               tag < QXBaseSortViewController::kButtonTag + 3;
    };
    if (isFirstThree(t)) {
        if (t != p) {
            m_sectionSelect.set(s, 1);
            m_open.set(s, 1);
            if (hadLast) {
                m_sectionSelect.set(p - QXBaseSortViewController::kButtonTag, 0);
                m_open.set(p - QXBaseSortViewController::kButtonTag, 0);
            }
        } else {
            m_sectionSelect.set(s, m_sectionSelect.at(s) ? 0 : 1);
            m_open.set(s, m_open.at(s) == 1 ? 0 : 1);
        }
    } else {
        m_sectionSelect.set(s, 1);
        if (hadLast && t != p) {
            m_sectionSelect.set(p - QXBaseSortViewController::kButtonTag, 0);
            if (isFirstThree(p))
                m_open.set(p - QXBaseSortViewController::kButtonTag, 0);
        }
    }

    const int n = firstLevelCount();
    // The pushed screen covers the drawer, which stays open beneath it.
    if (s == n) {
        Screens::push(m_screen, Screens::Search);
    } else if (s == n + 1) {
        Screens::push(m_screen, isSignedIn() ? Screens::ActivityCenter : Screens::SignIn);
    } else if (s == n + 2) {
        Screens::push(m_screen, Screens::Limit);
    } else if (s == n + 3) {
        // The night switch stores the new mode, relabels its own header at once, closes the
        // drawer, then announces the change with NightMode.
        m_isNight = !m_isNight;
        UserDefaults::standard().set(Keys::DayOrNight, m_isNight);
        UserDefaults::standard().synchronize();
        header->textLabel()->setText(m_isNight ? QStringLiteral("日间模式")
                                               : QStringLiteral("夜间模式"));
        m_closeDrawer();
        NotificationCenter::defaultCenter().post(Notifications::NightMode);
    }
    // This is recorded after the actions, so the next tap is compared with this header; the reload
    // then shows the new flags.
    m_lastBmTag = t;
    if (m_table)
        m_table->reloadData();
}

// A dequeued LeftCell is reused, or else a new one is made, and each cell is recoloured for the
// current mode every time. The name is set only for a row inside that section's group.
TableViewCell* DrawerMenu::cell(TableView* tableView, const IndexPath& indexPath) {
    auto* cell = qobject_cast<LeftCell*>(tableView->dequeueReusableCellWithIdentifier("LeftCell"));
    if (!cell)
        cell = new LeftCell(QStringLiteral("LeftCell"));
    const bool night = QXBaseViewController::isNight();
    cell->setBackgroundColor(night ? QXBaseViewController::nightGrey() : QColor(Qt::transparent));
    QPalette p = cell->titleLabel()->palette();
    p.setColor(QPalette::WindowText, night ? Qt::white : Qt::black);
    cell->titleLabel()->setPalette(p);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    if (indexPath.section < m_tree.groups().size() &&
        indexPath.row < m_tree.groups().at(indexPath.section).size())
        cell->titleLabel()->setText(m_tree.groups().at(indexPath.section).at(indexPath.row).bName);
    return cell;
}
