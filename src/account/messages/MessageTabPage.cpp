/*
 * A tab page loads its list once and builds one table for it inside the screen's paged scroll
 * view, at the tab's own horizontal slot. Server-backed tabs call loadMessageList, which sends the
 * request through the screen and hands the reply's "data" array to show; other tabs call show with
 * records they read themselves. The page is then the table's data source and delegate: row count
 * and heights come from the kept records, and each cell is a new MessageCell filled for the tab
 * number. m_loading blocks a second request while one is in flight, and an existing table blocks
 * any rebuild.
 */
#include "account/messages/MessageTabPage.h"

#include "account/messages/MessageCell.h"
#include "account/messages/MessageCenterViewController.h"
#include "core/net/FormFields.h"
#include "core/net/Reply.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/WaitVC.h"
#include "platform/screens/Device.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Tags.h"

namespace {
// The tables keep the tags the tab's number gives them (999 + tab).
constexpr int kTableTagBase = 999;
} // namespace

MessageTabPage::MessageTabPage(MessageCenterViewController* screen, MessageTab tab)
    : QObject(screen), m_screen(screen), m_tab(tab) {}

// The table's parent is the scroll view's content view, not this page, so it can outlive the page;
// clearing its data source and delegate here keeps it from calling back into a destroyed object.
MessageTabPage::~MessageTabPage() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

// Does nothing without the pages view or once a table exists, so records are kept and the table
// built only on the first call; later calls replace neither.
void MessageTabPage::show(const QVariantList& records, double height) {
    ScrollView* pages = m_screen->pages();
    if (!pages || m_table)
        return;
    m_records = records;
    const double W = Device::screenSize().width();
    const int t = int(m_tab);
    auto* table = new TableView(pages->contentView());
    table->setObjectName(QStringLiteral("table%1").arg(t));
    // Each tab's table is one screen wide and placed by tab number: with W 375, Comments (1) sits
    // at x 0 and Feedback (4) at x 1125.
    table->setGeometry(QRectF((t - 1) * W, 0, W, height).toRect());
    table->setBackground(Qt::transparent);
    table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    table->setSeparatorInset(0);
    table->setBounces(false);
    // For example, System (2) gets tag 1001 and Feedback (4) gets 1003.
    Tags::setTag(table, kTableTagBase + t);
    table->setTableFooterView(new QWidget);
    // Data source and delegate are set before reloadData, so the first load already asks this page
    // for rows and heights.
    table->setDataSource(this);
    table->setDelegate(this);
    m_table = table;
    table->reloadData();
    table->show();
}

void MessageTabPage::loadMessageList(const QString& messageType) {
    if (m_loading)
        return;
    m_loading = true;
    // The height is read when the request goes out and carried into the reply handler, which
    // builds the table H - 104 high.
    const double H = Device::screenSize().height();
    // The reply may arrive after the page is gone; the guarded pointer lets both handlers see that
    // and touch nothing.
    const QPointer<MessageTabPage> self(this);
    const UserDefaults& defaults = UserDefaults::standard();
    m_screen->send(
        QStringLiteral("messagecenter/messagecenterList_app.do"),
        fieldsUntilAbsent({{"jurisdiction", defaults.string(Keys::MemberLevel)},
                           {"messageType", messageType},
                           {"args1", defaults.string(Keys::JobNumber)}}),
        {.hashValue = 1, .showHUD = true, .writeCache = true},
        [self, H](const QVariant& reply) {
            if (!self)
                return;
            self->m_loading = false;
            // A list already shown stays, and its message was said then.
            const bool first = !self->table();
            if (!ReplyToast::accepted(reply, {.unreadable = QStringLiteral("加载失败"),
                                              .refused = ReplyToast::Refusal::Silent,
                                              .acceptedMessage = first}) ||
                !first)
                return;
            self->show(Reply::array(reply, QStringLiteral("data")), H - 104);
        },
        [self](const QXNetworkError& error) {
            // The loading flag is cleared only if the page still exists, but the error text is
            // shown either way.
            if (self)
                self->m_loading = false;
            WaitVC::showMessageIfAny(error.localizedDescription);
        });
}

int MessageTabPage::numberOfRowsInSection(TableView*, int) {
    return int(m_records.size());
}

// Heights are worked out again on every call from the record and the current screen size; nothing
// is cached.
qreal MessageTabPage::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return MessageCell::recordHeight(record(indexPath.row), Device::screenSize().width(),
                                     Device::screenSize().height());
}

// A new cell is built on every call, always closed (false), and told the tab's number.
TableViewCell* MessageTabPage::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    auto* cell = new MessageCell;
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->initWithData(record(indexPath.row), false, int(m_tab));
    return cell;
}
