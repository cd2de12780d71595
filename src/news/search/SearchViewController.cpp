/*
 * Searches news by title and lists the matches in a table under a search field. A tap on the
 * search button asks for page 1 of the typed words. Scrolling just past the list's end adds a
 * loading footer and asks for the next page a moment later. Each reply stamped with the current
 * search serial replaces or extends the rows, and replies of an older search change nothing. A
 * selected row opens the news detail through DetailOpener, whose callbacks write the fresh click
 * and comment counts back into that row.
 */
#include "news/search/SearchViewController.h"

#include "core/net/QXNetworkItem.h"
#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"
#include "core/store/SettingsKeys.h"
#include "core/ui/ReplyToast.h"
#include "core/ui/UIFactory.h"
#include "core/ui/ViewCommon.h"
#include "core/ui/WaitVC.h"
#include "news/cells/MainCell.h"
#include "news/detail/DetailOpener.h"
#include "platform/services/Analytics.h"
#include "platform/services/Bundle.h"
#include "platform/services/Dispatch.h"
#include "platform/services/Log.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/Tags.h"

#include <QLabel>
#include <QLineEdit>

using ViewCommon::frame;
using ViewCommon::screenH;
using ViewCommon::screenW;

namespace {
// The reuse key is asked for on dequeue and given to each new MainCell, so cells come back for
// reuse.
const QString kCellIdentifier = QStringLiteral("MainCell");

} // namespace

SearchViewController::SearchViewController(QWidget* parent) : QXBaseViewController(parent) {}

// While m_resultTable is set the table still exists, so its data source and delegate are cleared
// and it can no longer call into this object as it is torn down.
SearchViewController::~SearchViewController() {
    if (m_resultTable) {
        m_resultTable->setDataSource(nullptr);
        m_resultTable->setDelegate(nullptr);
    }
}

QLineEdit* SearchViewController::searchTF() const {
    return m_searchTF;
}

void SearchViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    initView();
}

void SearchViewController::initView() {
    createTitle(QStringLiteral("搜索新闻"));
    createBackButton();

    const double w = screenW();
    // The field spans the width less 10 points each side, and the 30-point button sits over its
    // right end: on a 320-point screen the field runs from 10 to 310 and the button from 280 to
    // 310.
    m_searchTF = UIFactory::createTextFieldWithFrame(QRectF(10, 49, w - 20, 30),
                                                     UIFactory::BorderStyle::RoundedRect,
                                                     QStringLiteral("请输入关键字..."), false);
    m_searchTF->setObjectName(QStringLiteral("searchTF"));
    m_searchTF->setParent(bgImage());
    // The night grey with white text at night; by day the field's own white shows.
    changeBgColorWithView(m_searchTF);
    if (isNight())
        UIFactory::setTextFieldColors(m_searchTF, UIFactory::BorderStyle::RoundedRect, nightGrey(),
                                      Qt::white);
    m_searchTF->show();

    Button* search = UIFactory::createButtonWithFrame(
        QRectF(w - 40, 49, 30, 30), QString(), QString(), this, [this] { searchBtnClick(); });
    search->setObjectName(QStringLiteral("searchBtn"));
    search->setImage(Bundle::image(QStringLiteral("SearchBtn@2x")));
    search->setParent(bgImage());
    search->show();
}

void SearchViewController::touchesBegan(QPoint pos) {
    Q_UNUSED(pos)
    if (m_searchTF)
        m_searchTF->clearFocus();
}

void SearchViewController::searchBtnClick() {
    const QString query = m_searchTF ? m_searchTF->text() : QString();
    // A second tap while the same search is on its way asks nothing more; another text does.
    if (m_searching && query == m_query)
        return;
    // A new search starts at page 1 and bumps the serial, so a reply still due for the previous
    // words is ignored when it arrives.
    m_searching = true;
    m_currentPage = 1;
    m_query = query;
    ++m_searchSerial;
    loadDataWithIsLoadMore(false);
}

void SearchViewController::loadDataWithIsLoadMore(bool isLoadMore) {
    // Every page asks for m_query, not the field's current text, and pageNum is whatever the
    // caller set: 1 for a new search, the counted-up page when loading more.
    const QVariantMap params{
        {QStringLiteral("title"), m_query},
        {QStringLiteral("memberLevel"), UserDefaults::standard().string(Keys::MemberLevel)},
        {QStringLiteral("pageNum"), m_currentPage}};
    qCDebug(lcDiag).noquote() << QStringLiteral("param :") << Log::masked(params);
    // Both callbacks compare this serial, and a reply of an earlier search leaves the state alone.
    const int serial = m_searchSerial;
    auto item = std::make_shared<QXNetworkItem>(
        ServerAddress::actionUrl(QStringLiteral("newsClassification/newsTitleList_app.do")), params,
        QXNetworkItem::Options{
            .delegate = this, .hashValue = 1, .showHUD = true, .writeCache = true},
        [this, serial, isLoadMore](const QVariant& reply) {
            if (serial != m_searchSerial)
                return;
            m_searching = false;
            searchReply(reply, isLoadMore);
        },
        [this, serial, isLoadMore](const QXNetworkError&) {
            // The failure message shows even for an earlier search; only the state changes below
            // are skipped for it.
            WaitVC::showWaitViewWithMessage(QStringLiteral("请求失败!"));
            if (serial != m_searchSerial)
                return;
            m_searching = false;
            if (isLoadMore)
                loadMoreFailed();
            else
                searchFailed();
        });
    item->start();
}

// For a 568-point screen this gives 568 - 104 = 464.
double SearchViewController::usableHeight() const {
    // The content view starts 20 points down and reaches as far below the screen: the list ends
    // at the screen's bottom edge, so that its last row can be seen.
    return screenH() - 20 - 44 - 40;
}

void SearchViewController::searchReply(const QVariant& reply, bool isLoadMore) {
    qCDebug(lcDiag).noquote() << QStringLiteral("SEARCH returnData :") << Log::masked(reply);
    // No envelope at all (an error page, not JSON) fails as the transport does.
    if (!ReplyToast::accepted(reply, {.unreadable = QStringLiteral("请求失败!")})) {
        // An unaccepted reply undoes the page or the words as a transport failure does, and the
        // table redraws the rows it already had.
        if (isLoadMore)
            loadMoreFailed();
        else
            searchFailed();
        if (m_resultTable)
            m_resultTable->reloadData();
        return;
    }
    // A fresh search replaces the rows and records its words as those shown, while a further page
    // appends. Either way the page just received becomes the shown page that searchFailed returns
    // to.
    if (!isLoadMore) {
        m_dataArray.clear();
        m_shownQuery = m_query;
    }
    m_shownPage = m_currentPage;
    // pageTotal bounds how far scrollViewDidScroll will page.
    m_totalPage = Reply::integer(Reply::object(reply, QStringLiteral("pageMap")),
                                 QStringLiteral("pageTotal"));
    for (const QVariant& entry : Reply::array(reply, QStringLiteral("data"))) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        NewsModel model;
        model.setValuesForKeysWithDictionary(entry.toMap());
        m_dataArray.append(model);
    }
    // The list's height comes from its rows and the usable height, and the list sits 84 points
    // down, below the field.
    const double h = MainCell::tableHeight(m_dataArray, usableHeight());
    const QRect listFrame = frame(0, 84, screenW(), h);
    if (!m_resultTable) {
        auto* table = new TableView(bgImage());
        table->setObjectName(QStringLiteral("resultTable"));
        table->setGeometry(listFrame);
        qCDebug(lcDiag) << "frame :$" << listFrame;
        table->setBackground(Qt::transparent);
        table->setDataSource(this);
        table->setDelegate(this);
        table->show();
        m_resultTable = table;
        table->reloadData();
        return;
    }
    // A page brought by scrolling keeps the table's frame and only drops the footer. A new search
    // resizes the list to its new rows.
    if (m_isLoadMore) {
        m_isLoadMore = false;
        finishLoadMore();
        return;
    }
    m_resultTable->setGeometry(listFrame);
    m_resultTable->reloadData();
}

void SearchViewController::finishLoadMore() {
    if (!m_resultTable)
        return;
    // Removes the 40-point bottom inset added while loading, together with the footer found by its
    // tag.
    m_resultTable->setContentInset(QMargins());
    if (QWidget* footer = Tags::viewWithTag(m_resultTable->contentView(), kFooterTag))
        delete footer;
    m_resultTable->reloadData();
}

void SearchViewController::loadMoreFailed() {
    // The footer goes and the next pull asks for the same page again.
    if (!m_isLoadMore)
        return;
    // Only a page asked for by scrolling is undone. If page 3 fails, m_currentPage goes back to 2,
    // so the next pull asks for 3 again.
    m_isLoadMore = false;
    --m_currentPage;
    finishLoadMore();
}

void SearchViewController::searchFailed() {
    // The rows shown stay, and so do the words and the page they were found with.
    m_query = m_shownQuery;
    m_currentPage = m_shownPage;
}

void SearchViewController::scrollViewDidScroll(ScrollView* scrollView) {
    if (scrollView != m_resultTable)
        return;
    const int y = scrollView->contentOffset().y();
    const int end = scrollView->contentSize().height() - scrollView->height();
    // A load starts only when the offset is past the content's end by less than 40 points and
    // pages remain. With content 1000 tall and a view 464 tall, end is 536, so offsets 537 to 575
    // qualify.
    if (!(y > end && y < end + 40 && m_currentPage < m_totalPage))
        return;
    // The inset is set on every qualifying scroll, even while a page loads, so the footer's 40
    // points stay reachable.
    QMargins inset = scrollView->contentInset();
    inset.setBottom(40);
    scrollView->setContentInset(inset);
    if (m_isLoadMore)
        return;
    m_isLoadMore = true;
    // The footer sits just below the last row, in the space the inset makes, and carries
    // kFooterTag so that finishLoadMore can find and delete it.
    auto* footer = new QWidget(scrollView->contentView());
    footer->setObjectName(QStringLiteral("loadMoreFooter"));
    Tags::setTag(footer, kFooterTag);
    footer->setGeometry(frame(0, scrollView->contentSize().height(), screenW(), 40));
    ActivityIndicatorView* spinner = UIFactory::createActivityIndicatorViewWithCenter(
        QPointF(100, 20), ActivityIndicatorView::Style::Gray);
    spinner->setParent(footer);
    spinner->startAnimating();
    QLabel* label =
        UIFactory::createLabelWithFrame(QRectF(120, 10, 150, 20), QStringLiteral("正在加载更多..."),
                                        MainCell::darkGray(), Fonts::system(16), 0);
    label->setParent(footer);
    spinner->show();
    label->show();
    footer->show();
    // The page is counted up before the request, and loadMoreFailed counts it back down.
    // m_isLoadMore, already set, keeps a second footer away during the 200-millisecond wait.
    ++m_currentPage;
    Dispatch::after(200, this, [this] { loadDataWithIsLoadMore(true); });
}

int SearchViewController::numberOfRowsInSection(TableView* tableView, int section) {
    Q_UNUSED(tableView)
    Q_UNUSED(section)
    return int(m_dataArray.size());
}

qreal SearchViewController::heightForRowAtIndexPath(TableView* tableView,
                                                    const IndexPath& indexPath) {
    // A row out of range gets height 0 rather than reading past the list.
    Q_UNUSED(tableView)
    if (indexPath.row < 0 || indexPath.row >= m_dataArray.size())
        return 0;
    return MainCell::rowHeight(m_dataArray.at(indexPath.row));
}

TableViewCell* SearchViewController::cellForRowAtIndexPath(TableView* tableView,
                                                           const IndexPath& indexPath) {
    auto* cell =
        qobject_cast<MainCell*>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new MainCell(kCellIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(Qt::transparent);
    // A row outside the list still gets a cell, left as it was dequeued or made.
    if (indexPath.row >= 0 && indexPath.row < m_dataArray.size()) {
        const NewsModel& model = m_dataArray.at(indexPath.row);
        cell->initWithData(model, isNight(), MainCell::rowHeight(model));
    }
    return cell;
}

void SearchViewController::didSelectRowAtIndexPath(TableView* tableView,
                                                   const IndexPath& indexPath) {
    const int row = indexPath.row;
    if (row < 0 || row >= m_dataArray.size())
        return;
    // Remembered so that updateOpenedRow can later write the detail's comment count into this row.
    m_reloaNum = row;
    if (auto* cell = qobject_cast<MainCell*>(tableView->cellForRowAtIndexPath(indexPath))) {
        QPalette p = cell->titleLabel()->palette();
        p.setColor(QPalette::WindowText, MainCell::darkGray());
        cell->titleLabel()->setPalette(p);
    }
    const NewsModel& model = m_dataArray.at(row);
    Analytics::event(
        QStringLiteral("NewsClick_Action"),
        {{QStringLiteral("新闻ID"), model.newsid()}, {QStringLiteral("标题"), model.title()}});
    // The row's comment count is text, and toInt turns anything non-numeric into 0.
    m_discussNum = model.comment().toInt();
    countClickAndOpen(row);
}

void SearchViewController::countClickAndOpen(int row) {
    // The news id, the visible cell and a guarded pointer to this object are captured because the
    // callbacks may run after the rows were replaced, the cell reused or this view destroyed.
    const QString newsid = m_dataArray.at(row).newsid();
    TableView* table = m_resultTable;
    const QPointer<MainCell> cell =
        table ? qobject_cast<MainCell*>(table->cellForRowAtIndexPath({0, row})) : nullptr;
    const QPointer<SearchViewController> self(this);
    DetailOpener::open(
        this, m_dataArray.at(row),
        {.pushAfterCount = true,
         .counted =
             [self, row, newsid, cell](const QString& comment, const QString& clicks) {
                 // A search that replaced the rows since the tap keeps its own.
                 if (!self || row >= self->m_dataArray.size() ||
                     self->m_dataArray.at(row).newsid() != newsid)
                     return;
                 NewsModel& record = self->m_dataArray[row];
                 record.setClickOnThe(clicks);
                 record.setComment(comment);
                 // Coming back writes this count into the row: keep the fresh one.
                 self->m_discussNum = record.comment().toInt();
                 // The cell may show another row by now, so its label changes only while it still
                 // shows this news.
                 if (cell && cell->newsid() == newsid)
                     cell->infoLabel()->setText(
                         QStringLiteral("评论数:%1  点击量:%2").arg(comment, clicks));
             },
         .commentCount =
             [self](int count) {
                 if (!self)
                     return;
                 self->m_discussNum = count;
                 // A comment accepted after the user came back has its row updated now.
                 if (!self->isCovered())
                     self->updateOpenedRow();
             }});
}

void SearchViewController::viewWillAppear(bool animated) {
    QXBaseViewController::viewWillAppear(animated);
    // Back from the detail, the opened row takes the latest comment count.
    updateOpenedRow();
}

void SearchViewController::updateOpenedRow() {
    if (!m_resultTable || m_reloaNum < 0 || m_reloaNum >= m_dataArray.size())
        return;
    // Only the remembered row is rewritten and reloaded, in section 0.
    m_dataArray[m_reloaNum].setComment(QString::number(m_discussNum));
    m_resultTable->reloadRowsAtIndexPaths({{0, m_reloaNum}});
}
