/*
 * Lists the current activities in a table and opens the chosen one's page. On load it requests the
 * first page of activities, then builds the table with this screen as data source and delegate.
 * The type is 1 for a member with a nonzero level and 2 otherwise. The reply replaces the stored
 * records and reloads the table. Each cell reads its picture and name from the record at its row,
 * and selecting a row pushes the activity page with that record's id.
 */
#include "activity/center/ActivityCenterViewController.h"

#include "activity/center/ActivityXQViewController.h"
#include "activity/center/CustomCell.h"
#include "core/actions/RequestInfoFromUrl.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/DataMessageManager.h"
#include "core/store/SettingsKeys.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/services/UserDefaults.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/ImageView.h"

#include <QLabel>

namespace {
const QString kCellIdentifier = QStringLiteral("CustomCellIdentifier");
}

ActivityCenterViewController::ActivityCenterViewController(QWidget* parent)
    : ActivityCenterRootViewController(parent) {}

ActivityCenterViewController::~ActivityCenterViewController() {
    // The table is a child widget, deleted by the QWidget base only after this object's own parts
    // are gone. It is therefore detached first, so it cannot call back into a half-destroyed data
    // source or delegate.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void ActivityCenterViewController::viewDidLoad() {
    ActivityCenterRootViewController::viewDidLoad();
    createTitle(QStringLiteral("活动中心"));
    // Logs the stored list, masked, or an empty list when nothing is stored.
    qCDebug(lcDiag).noquote() << "---"
                              << Log::masked(
                                     DataMessageManager::sharedInstance().readThePlist().value_or(
                                         QVariantList()));
    requestInfo();

    const QSizeF screen = Device::screenSize();
    m_tableview = new TableView(this);
    m_tableview->setObjectName(QStringLiteral("activityTable"));
    // The table sits below the 64-point bar and is 2 points shorter than the rest of the screen;
    // on a 667-point screen it is 601 high.
    m_tableview->setGeometry(QRectF(0, 64, screen.width(), screen.height() - 66).toRect());
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    changeBgColorWithView(m_tableview);
    m_tableview->show();
}

void ActivityCenterViewController::requestInfo() {
    const UserDefaults& defaults = UserDefaults::standard();
    // An absent member level and one stored as 0 both count as not leveled, and both ask for type
    // 2.
    const bool leveled =
        defaults.contains(Keys::MemberLevel) && defaults.integer(Keys::MemberLevel) != 0;
    const QVariantMap fields{
        {QStringLiteral("pagenum"), QStringLiteral("1")},
        {QStringLiteral("type"), leveled ? QStringLiteral("1") : QStringLiteral("2")}};
    QPointer<ActivityCenterViewController> self(this);
    RequestInfoFromUrl::sharedInstance().requestInfoOfDictionary(
        fields, QStringLiteral("activity/getActity_app.do"),
        [self](const QVariant& reply) {
            // A reply that is not accepted leaves the previous records and the table as they were.
            if (!self || Reply::outcome(reply) != Reply::Outcome::Accepted)
                return;
            self->m_array = Reply::array(reply, QStringLiteral("data"));
            if (self->m_tableview)
                self->m_tableview->reloadData();
        },
        {}, this);
}

int ActivityCenterViewController::numberOfRowsInSection(TableView*, int) {
    return int(m_array.size());
}

qreal ActivityCenterViewController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return CustomCell::kHeight;
}

TableViewCell* ActivityCenterViewController::cellForRowAtIndexPath(TableView* tableView,
                                                                   const IndexPath& indexPath) {
    // Cells are reused by identifier; a new CustomCell is made only when none is free.
    auto* cell =
        qobject_cast<CustomCell*>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new CustomCell(kCellIdentifier);
    changeBgColorWithView(cell);
    changeBgColorWithView(cell->titlename());
    // value() gives an empty record for a row outside the list, so the cell shows empty text
    // instead of failing.
    const QVariant record = m_array.value(indexPath.row);
    const QString images = Reply::text(record, QStringLiteral("images"));
    WebImageLoader::sharedInstance().setImage(cell->imageview(),
                                              QUrl(ServerAddress::resourceUrl(images)),
                                              Bundle::image(QStringLiteral("l-33")));
    cell->titlename()->setText(Reply::text(record, QStringLiteral("activity_name")));
    QPalette p = cell->titlename()->palette();
    // The name's colour is set again each time a cell is filled, because a reused cell keeps
    // whatever palette it had.
    p.setColor(QPalette::WindowText, isNight() ? QColor(Qt::white) : QColor(Qt::black));
    cell->titlename()->setPalette(p);
    return cell;
}

void ActivityCenterViewController::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    NavigationController* nav = navigationController();
    // Taps are dropped without a navigation controller, while covered, or for a row outside the
    // records.
    if (!nav || isCovered() || indexPath.row < 0 || indexPath.row >= m_array.size())
        return;
    auto* page = new ActivityXQViewController;
    page->setActivityId(Reply::text(m_array.at(indexPath.row), QStringLiteral("id")));
    nav->pushViewController(page, true);
}
