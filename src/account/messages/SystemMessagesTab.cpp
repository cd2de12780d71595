/*
 * The system tab reads the stored push messages from DataMessageManager instead of asking the
 * server. With no stored list it shows a wait message and builds no table. Selecting a row opens a
 * SystemMessageViewController, whose time comes from the shown cell's date label and whose title
 * and body come from the record's "msg" split at its colons, and pushes it on the screen's
 * navigation controller.
 */
#include "account/messages/SystemMessagesTab.h"

#include "account/messages/MessageCell.h"
#include "account/messages/MessageCenterViewController.h"
#include "account/messages/SystemMessageViewController.h"
#include "core/net/Reply.h"
#include "core/store/DataMessageManager.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"

#include <QLabel>

SystemMessagesTab::SystemMessagesTab(MessageCenterViewController* screen)
    : MessageTabPage(screen, MessageTab::System) {}

void SystemMessagesTab::load() {
    const auto records = DataMessageManager::sharedInstance().readThePlist();
    if (!records) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("没有最新消息!"));
        return;
    }
    // show builds the table only on the first load; reloadData then makes an existing table ask
    // its data source again.
    show(*records, Device::screenSize().height() - 104);
    if (table())
        table()->reloadData();
}

void SystemMessagesTab::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    auto* page = new SystemMessageViewController;
    // The time is read from the row's shown cell; if no cell comes back, or it has no date label,
    // the page gets an empty time.
    auto* cell = qobject_cast<MessageCell*>(tableView->cellForRowAtIndexPath(indexPath));
    page->setTime(cell && cell->dateLabel() ? cell->dateLabel()->text() : QString());
    const auto parts = SystemMessageViewController::split(
        Reply::text(record(indexPath.row), QStringLiteral("msg")));
    page->setTitle(parts.title);
    page->setInfo(parts.info);
    // Without a navigation controller nothing would own the new page, so it is deleted here.
    if (NavigationController* nav = m_screen->navigationController())
        nav->pushViewController(page, true);
    else
        delete page;
}
