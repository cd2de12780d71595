/*
 * Lists the signed-in user's kept news. m_dataArray holds every record fetched, and
 * m_selectedArray holds the records of the channel chosen in the filter bar. The controller is
 * data source and delegate for two tables, which it tells apart by tag: the list (kListTag) and
 * the drop-down filter (kFilterTag). tapHandle opens the filter and animateFilter grows it or
 * shrinks and deletes it. Picking a filter row narrows m_selectedArray. Picking a list row pushes
 * FavoriteDetailViewController. A delete button calls deleteSave, which removes the record by its
 * id from both arrays once the server accepts.
 */
#include "news/favorites/MyFavoriteViewController.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/Screens.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "news/favorites/FavoriteCell.h"
#include "news/favorites/FavoriteDetailViewController.h"
#include "platform/screens/AppEvents.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Tags.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QLabel>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTransform>
#include <QVariantAnimation>
#include <cmath>
#include <functional>

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;

namespace {
// The first filter entry. Choosing index 0 shows every record.
const QString kAll = QStringLiteral("--全部--");
const QString kCellIdentifier = QStringLiteral("FavoriteCell");
// The home screen stores its recommended channel first in "allSecond"; it is no channel that a
// favourite belongs to.
const QStringList kRecommended{QStringLiteral("推荐"), QStringLiteral("今日推荐")};

// Reads a string field of a record by a plain C-string key.
QString text(const QVariant& record, const char* key) {
    return Reply::text(record, QLatin1String(key));
}
} // namespace

MyFavoriteViewController::MyFavoriteViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

MyFavoriteViewController::~MyFavoriteViewController() {
    // Detaches this controller from each child table it still owns, the list and any open filter,
    // before it goes away.
    for (TableView* table : findChildren<TableView*>()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

TableView* MyFavoriteViewController::listTable() const {
    // The list is found by its tag under bgImage rather than kept in a member. This returns null
    // until createList has run.
    return bgImage() ? qobject_cast<TableView*>(Tags::viewWithTag(bgImage(), kListTag)) : nullptr;
}

void MyFavoriteViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    initView();
    // A guest fetches nothing here; viewDidAppear sends the guest to sign in.
    if (isSignedIn())
        requestList();
}

void MyFavoriteViewController::viewDidAppear(bool animated) {
    QXBaseViewController::viewDidAppear(animated);
    // A guest is sent to sign in once; back here signed in, the list is fetched.
    if (isSignedIn()) {
        // requestList sets m_listRequested, so the fetch started in viewDidLoad counts.
        // Reappearing later does not fetch again.
        if (!m_listRequested)
            requestList();
    } else if (!m_sentToSignIn) {
        // The flag is set before the push, so coming back still signed out does not push the
        // sign-in screen a second time.
        m_sentToSignIn = true;
        Screens::push(this, Screens::SignIn);
    }
}

void MyFavoriteViewController::initView() {
    createTitle(QStringLiteral("我的收藏"));
    createBackButton();

    // kAll stays at index 0, followed by each stored channel name in order. Null names and the
    // recommended entries are skipped. Filter rows and changeSelectedSecondSortWithIndex use the
    // same indexes.
    m_sectionArray = {kAll};
    for (const QVariant& name : UserDefaults::standard().list(Keys::AllSecond)) {
        const QString channel = Reply::text(name);
        if (!channel.isNull() && !kRecommended.contains(channel))
            m_sectionArray.append(channel);
    }

    const double w = screenW();
    auto* bar = new QLabel(bgImage());
    new TapGestureRecognizer(bar, [this] { tapHandle(); });
    bar->setObjectName(QStringLiteral("filterBar"));
    bar->setGeometry(frame(10, 49, w - 20, 40));
    changeBgColorWithView(bar);
    if (isNight()) {
        // Rounded corners need the fill drawn by the style, not the palette.
        bar->setAutoFillBackground(false);
        bar->setStyleSheet(QStringLiteral("#filterBar { background: %1; border-radius: 5px; }")
                               .arg(nightGrey().name()));
    }
    m_filterBar = bar;

    m_selectedLb = UIFactory::createLabelWithFrame(QRectF(10, 0, 80, 40), kAll, Qt::black,
                                                   Fonts::system(16), 0);
    m_selectedLb->setObjectName(QStringLiteral("selectedLb"));
    m_selectedLb->setParent(bar);
    // Taps on the label and the arrow fall through to the bar's tap recognizer.
    m_selectedLb->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pullDownIV = UIFactory::createImageViewWithFrame(QRectF(bar->width() - 30, 10, 20, 20),
                                                       QStringLiteral("限行信息"));
    m_pullDownIV->setObjectName(QStringLiteral("pullDownIV"));
    m_pullDownIV->setParent(bar);
    m_pullDownIV->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Draws the arrow in its closed position before any animation runs.
    setArrowAngle(0);
    m_selectedLb->show();
    m_pullDownIV->show();
    bar->show();
}

// On a 568-point screen this is 568 - 20 - 44 - 40 = 464 points.
double MyFavoriteViewController::usableHeight() const {
    // The content view starts 20 points down and reaches as far below the screen: the list ends
    // at the screen's bottom edge, so that its last row can be seen.
    return screenH() - 20 - 44 - 40;
}

double MyFavoriteViewController::listHeight() const {
    // The height grows by one row height per selected record, up to usableHeight. Past that cap
    // the table scrolls instead of growing.
    const double h = double(kRowHeight) * double(m_selectedArray.size());
    return h < usableHeight() ? h : usableHeight();
}

// The list ---------------------------------------------------------------------------------

void MyFavoriteViewController::requestList() {
    // The flag is set before the request goes out. viewDidAppear therefore sends no second
    // request, even while this one is pending or after it fails.
    m_listRequested = true;
    const QVariantMap params{{QStringLiteral("id"), UserDefaults::standard().string(Keys::Id)}};
    qCDebug(lcDiag).noquote() << QStringLiteral("param :") << Log::masked(params);
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("favore/getFavore_app.do")), params,
        QXNetworkItem::Options{.delegate = this, .hashValue = 1, .showHUD = true},
        [this](const QVariant& reply) { listReply(reply); }, [](const QXNetworkError&) {});
    item->start();
}

void MyFavoriteViewController::listReply(const QVariant& reply) {
    qCDebug(lcDiag).noquote() << QStringLiteral("FAVORITELIST returnData :") << Log::masked(reply);
    // Only an accepted reply replaces the arrays. Any other outcome keeps the previous records.
    if (Reply::outcome(reply) != Reply::Outcome::Accepted)
        return;
    m_dataArray.clear();
    // Only map records are kept, so every later field lookup and id match reads a record.
    for (const QVariant& record : Reply::array(reply, QStringLiteral("data")))
        if (record.typeId() == QMetaType::QVariantMap)
            m_dataArray.append(record);
    // A new list resets the shown records to all of them.
    m_selectedArray = m_dataArray;
    // With no favourites a message is shown and no list is created.
    if (m_dataArray.isEmpty()) {
        WaitVC::showWaitViewWithMessage(QStringLiteral("您还没有收藏新闻o!"));
        return;
    }
    if (!listTable())
        createList();
}

void MyFavoriteViewController::createList() {
    auto* table = new TableView(bgImage());
    table->setObjectName(QStringLiteral("favoriteTable"));
    table->setGeometry(frame(0, 84, screenW(), listHeight()));
    table->setBackground(Qt::transparent);
    table->setTableFooterView(new QWidget);
    table->setSeparatorInset(0);
    table->setBounces(false);
    // The tag lets listTable find this table, and lets the data-source methods tell it apart from
    // the filter.
    Tags::setTag(table, kListTag);
    table->setDataSource(this);
    table->setDelegate(this);
    table->show();
    // The open filter list stays above it.
    if (m_tableView)
        m_tableView->raise();
    table->reloadData();
}

// The filter ---------------------------------------------------------------------------------

void MyFavoriteViewController::setArrowAngle(double angle) {
    // The angle is stored even when there is no picture to draw, so the next animation starts from
    // it.
    m_arrowAngle = angle;
    if (!m_pullDownIV)
        return;
    const QPixmap arrow = Bundle::image(QStringLiteral("限行信息"));
    if (arrow.isNull())
        return;
    const QSize size = arrow.size();
    QTransform turn;
    // Turns the picture about its centre: move the centre to the origin, rotate, then move it
    // back.
    turn.translate(size.width() / 2.0, size.height() / 2.0);
    turn.rotateRadians(angle);
    turn.translate(-size.width() / 2.0, -size.height() / 2.0);
    QPixmap turned = arrow.transformed(turn, Qt::SmoothTransformation);
    // Keep the picture's own size: a turn adds a margin while it is slanted.
    const QSize grown = turned.size();
    // A 20 by 20 picture turned by 45 degrees grows to about 29 by 29. Cropping from offset (29 -
    // 20) / 2 = 4 keeps the middle 20 by 20.
    turned = turned.copy((grown.width() - size.width()) / 2, (grown.height() - size.height()) / 2,
                         size.width(), size.height());
    // The crop keeps the source's pixel ratio, so the turned picture draws at the same size on
    // screen.
    turned.setDevicePixelRatio(arrow.devicePixelRatio());
    m_pullDownIV->setPixmap(turned);
}

void MyFavoriteViewController::tapHandle() {
    // Opening builds a new filter table at height 0 for animateFilter to grow. Closing leaves the
    // open one to animateFilter.
    m_isPushed = !m_isPushed;
    if (m_isPushed) {
        auto* list = new TableView(bgImage());
        list->setObjectName(QStringLiteral("filterTable"));
        list->setGeometry(frame(10, 84, screenW() - 20, 0));
        list->setBackground(isNight() ? nightGrey() : QColor(Qt::transparent));
        Tags::setTag(list, kFilterTag);
        list->setDataSource(this);
        list->setDelegate(this);
        list->show();
        list->raise();
        list->reloadData();
        m_tableView = list;
    }
    animateFilter(m_isPushed);
}

void MyFavoriteViewController::animateFilter(bool open) {
    // Stops the arrow's running turn, so only one animation sets the angle. The new one starts
    // from m_arrowAngle, which lets a reversal mid-turn continue from where the arrow is.
    if (m_arrowAnimation)
        m_arrowAnimation->stop();
    auto* group = new QParallelAnimationGroup(this);
    auto* arrow = new QVariantAnimation(group);
    arrow->setDuration(kAnimationMs);
    arrow->setStartValue(m_arrowAngle);
    // A turn of pi points the arrow the other way while the filter is open; 0 is the closed
    // position.
    arrow->setEndValue(open ? M_PI : 0.0);
    connect(arrow, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setArrowAngle(v.toDouble()); });
    m_arrowAnimation = arrow;

    QPointer<TableView> list = m_tableView;
    if (list) {
        // No start value is set, so the animation starts from the table's current geometry. Only
        // the height changes, to kFilterHeight or 0.
        auto* grow = new QPropertyAnimation(list.data(), "geometry", group);
        grow->setDuration(kAnimationMs);
        QRect end = list->geometry();
        end.setHeight(open ? kFilterHeight : 0);
        grow->setEndValue(end);
    }
    if (!open) {
        // This closing list goes when it is shut; a list opened meanwhile is another one.
        m_tableView = nullptr;
        // The closing table is deleted only after it has shrunk. It is detached from this
        // controller first. The QPointer skips a table that is already gone.
        connect(group, &QAbstractAnimation::finished, this, [list] {
            if (!list)
                return;
            list->setDataSource(nullptr);
            list->setDelegate(nullptr);
            list->deleteLater();
        });
    }
    ActivityMonitor::track(group);
    // The group and its child animations are freed when the group stops.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void MyFavoriteViewController::changeSelectedSecondSortWithIndex(int index) {
    // Index 0 (kAll) or an out-of-range index shows every record. Index 2, for example, keeps the
    // records whose bName equals m_sectionArray[2].
    if (index <= 0 || index >= m_sectionArray.size()) {
        m_selectedArray = m_dataArray;
    } else {
        const QString channel = m_sectionArray.at(index);
        m_selectedArray.clear();
        for (const QVariant& record : m_dataArray)
            if (text(record, "bName") == channel)
                m_selectedArray.append(record);
    }
    qCDebug(lcDiag) << "index =" << index << "_selectedArray.count =" << m_selectedArray.size();
    if (TableView* list = listTable()) {
        // Resized to the new row count before the reload, so a shorter selection also shrinks the
        // table.
        list->setGeometry(frame(0, 84, screenW(), listHeight()));
        list->reloadData();
    }
}

// Rows ---------------------------------------------------------------------------------------

int MyFavoriteViewController::numberOfRowsInSection(TableView* tableView, int section) {
    Q_UNUSED(section)
    if (Tags::tag(tableView) == kFilterTag)
        return int(m_sectionArray.size());
    return int(m_selectedArray.size());
}

qreal MyFavoriteViewController::heightForRowAtIndexPath(TableView* tableView,
                                                        const IndexPath& indexPath) {
    Q_UNUSED(indexPath)
    return Tags::tag(tableView) == kFilterTag ? kFilterRowHeight : kRowHeight;
}

TableViewCell* MyFavoriteViewController::cellForRowAtIndexPath(TableView* tableView,
                                                               const IndexPath& indexPath) {
    const int row = indexPath.row;
    if (Tags::tag(tableView) == kFilterTag) {
        // Filter cells are built new each time, not reused.
        auto* cell = new TableViewCell;
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(isNight() ? nightGrey() : QColor(Qt::white));
        auto* label = new Label(cell->contentView());
        label->setObjectName(QStringLiteral("textLabel"));
        label->setGeometry(15, 0, int(screenW()) - 50, kFilterRowHeight);
        label->setFont(Fonts::system(15));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (row >= 0 && row < m_sectionArray.size())
            label->setText(m_sectionArray.at(row));
        return cell;
    }
    // List cells are reused by identifier. The click connection is made only when a cell is
    // created, and at click time it reads the row from the button's tag.
    auto* cell =
        qobject_cast<FavoriteCell*>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = new FavoriteCell(kCellIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        connect(cell->deleteBtn(), &QAbstractButton::clicked, this,
                [this, cell] { deleteSave(Tags::tag(cell->deleteBtn())); });
    }
    cell->setNight(isNight());
    if (row >= 0 && row < m_selectedArray.size()) {
        const QVariant& record = m_selectedArray.at(row);
        cell->titleLabel()->setText(text(record, "args1"));
        cell->timeLabel()->setText(text(record, "args2"));
    }
    // The tag is refreshed each time a cell is shown, so a reused cell deletes the row it now
    // shows.
    Tags::setTag(cell->deleteBtn(), row);
    return cell;
}

void MyFavoriteViewController::didSelectRowAtIndexPath(TableView* tableView,
                                                       const IndexPath& indexPath) {
    const int row = indexPath.row;
    if (Tags::tag(tableView) == kFilterTag) {
        if (row < 0 || row >= m_sectionArray.size())
            return;
        // Closes the open filter with its animation before the choice takes effect.
        if (m_isPushed)
            tapHandle();
        m_selectedLb->setText(m_sectionArray.at(row));
        changeSelectedSecondSortWithIndex(row);
        return;
    }
    if (row < 0 || row >= m_selectedArray.size())
        return;
    NavigationController* nav = navigationController();
    // Nothing is pushed without a navigation controller, or while isCovered() is true.
    if (!nav || isCovered())
        return;
    const QVariant& record = m_selectedArray.at(row);
    // The id must be set before the push, because the detail screen requests its page by that id
    // when its view loads.
    auto* detail = new FavoriteDetailViewController;
    detail->setNewsId(text(record, "newsid"));
    detail->setNewsTitle(text(record, "args1"));
    nav->pushViewController(detail, true);
}

// Deleting -----------------------------------------------------------------------------------

void MyFavoriteViewController::deleteSave(int row) {
    // The row indexes m_selectedArray, the filtered view that the list shows.
    if (row < 0 || row >= m_selectedArray.size())
        return;
    // The record is named by its id: the filter may change before the reply comes.
    const QString favoriteId = text(m_selectedArray.at(row), "id");
    // A second tap while the first is on its way sends nothing more.
    if (m_deleting.contains(favoriteId))
        return;
    m_deleting.insert(favoriteId);
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("favore/deleteFavoreNews_app.do")),
        QVariantMap{{QStringLiteral("id"), favoriteId}},
        QXNetworkItem::Options{.delegate = this, .hashValue = 10, .showHUD = true},
        [this, favoriteId](const QVariant& reply) {
            // The id leaves the pending set whatever the reply says, so a refused delete can be
            // tapped again.
            m_deleting.remove(favoriteId);
            if (!ReplyToast::accepted(
                    reply, {.unreadable = QStringLiteral("删除失败"), .acceptedMessage = true}))
                return;
            const auto same = [&favoriteId](const QVariant& r) {
                return text(r, "id") == favoriteId;
            };
            // Removal matches the id, not a row index, in both arrays, so the current filter and
            // the other rows stay as they are.
            m_selectedArray.removeIf(same);
            m_dataArray.removeIf(same);
            if (TableView* list = listTable())
                list->reloadData();
        },
        [this, favoriteId](const QXNetworkError&) {
            // On a network failure the pending mark is cleared and a failure message is shown.
            m_deleting.remove(favoriteId);
            WaitVC::showWaitViewWithMessage(QStringLiteral("删除失败"));
        });
    item->start();
}
