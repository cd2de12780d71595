/*
 * Lays out a sectioned list from a data source and an optional delegate, creating widgets only for
 * what is in view. rebuildGeometry asks for counts and heights and stores the running tops of
 * sections and rows. layoutSubviews compares the visible band with those tops: it sends cells that
 * left the band to the reuse pool, asks the data source for cells that entered it, places them,
 * and retires headers for deferred deletion. Reloads, header or footer changes and their resizes
 * each rebuild the geometry and then lay out again. m_inLayout stops the layout from running again
 * when setting the content size or resizing views triggers it.
 */
#include "platform/views/TableView.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

// The default is the table's row height, so a delegate that only supplies headers still gets the
// same rows as having no delegate.
qreal TableViewDelegate::heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    (void)indexPath;
    return tableView->rowHeight();
}

TableView::TableView(QWidget* parent) : ScrollView(parent) {
    setAlwaysBounceVertical(true);
    setBackground(Qt::white);
    // A tap on a row selects it; the automation channel's taps by text look for this.
    setProperty("automationTaps", true);
}

TableView::~TableView() {
    // Cells and headers are children of the content view and go with it; nothing calls out.
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

// Both pointers are set: the typed one for table callbacks, and the scroll view's for scroll
// callbacks, which TableViewDelegate inherits.
void TableView::setDelegate(TableViewDelegate* delegate) {
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
}

// rowTops holds one entry more than there are rows, hence the minus one; a section out of range
// counts as 0 rows.
int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

void TableView::rebuildGeometry() {
    // A negative section count is treated as zero; every Section is rebuilt from nothing on each
    // call.
    const int sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(this)) : 0;
    m_sections.assign(size_t(sections), {});
    // The table header takes room only while it is still a child of the content view.
    qreal y =
        (m_tableHeader && m_tableHeader->parent() == contentView()) ? m_tableHeader->height() : 0;
    for (int s = 0; s < sections; ++s) {
        Section& sec = m_sections[size_t(s)];
        sec.top = y;
        sec.headerHeight =
            m_delegate ? std::max<qreal>(0, m_delegate->heightForHeaderInSection(this, s)) : 0;
        y += sec.headerHeight;
        // m_dataSource is non-null here, because without one the section count is 0 and the loop
        // does not run.
        const int rows = std::max(0, m_dataSource->numberOfRowsInSection(this, s));
        // Example: section top 0, header 20 and two rows of 44 give rowTops {20, 64, 108}; 108 is
        // where the next section starts.
        sec.rowTops.resize(size_t(rows) + 1);
        for (int r = 0; r < rows; ++r) {
            sec.rowTops[size_t(r)] = y;
            const qreal h =
                m_delegate ? m_delegate->heightForRowAtIndexPath(this, {s, r}) : m_rowHeight;
            // Negative heights count as zero, so rowTops never decreases, which the upper_bound
            // lookups depend on.
            y += std::max<qreal>(0, h);
        }
        sec.rowTops[size_t(rows)] = y;
    }
    m_footerTop = y;
    if (m_tableFooter && m_tableFooter->parent() == contentView())
        y += m_tableFooter->height();
    // The height is rounded up so that fractional row heights never cut off the last pixel.
    setContentSize(QSize(width(), int(std::ceil(y))));
}

void TableView::reloadData() {
    // The selection is dropped because the same index path may now name a different row.
    m_selected.reset();
    for (auto& [ip, cell] : m_visible)
        enqueue(cell);
    m_visible.clear();
    for (auto& [s, header] : m_headers)
        retireHeader(header);
    m_headers.clear();
    // setContentSize inside rebuildGeometry would otherwise lay out at once; with the flag set,
    // the layout runs only once, at the end.
    m_inLayout = true;
    rebuildGeometry();
    m_inLayout = false;
    // During a drag or a fling the offset is left alone; otherwise a list that shrank is pulled
    // back to its new end.
    if (!isDragging() && !isDecelerating()) {
        const QPoint max = maximumContentOffset();
        if (contentOffset().y() > max.y())
            setContentOffset({contentOffset().x(), max.y()});
    }
    layoutSubviews();
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths) {
    bool any = false;
    for (const IndexPath& ip : indexPaths) {
        // Rows are checked against the counts from before the rebuild; if none are valid, nothing
        // is redone.
        if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section))
            continue;
        any = true;
        auto it = m_visible.find(ip);
        if (it != m_visible.end()) {
            // Removing the row from m_visible is enough: layoutSubviews then asks the data source
            // for it again.
            enqueue(it->second);
            m_visible.erase(it);
        }
    }
    if (!any)
        return;
    m_inLayout = true;
    rebuildGeometry();
    m_inLayout = false;
    layoutSubviews();
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier) {
    auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->isEmpty())
        return nullptr;
    // The most recently queued cell is taken; an empty pool returns nullptr, and the data source
    // makes a new cell.
    TableViewCell* cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableView::enqueue(TableViewCell* cell) {
    if (!cell)
        return;
    cell->hide();
    cell->setSelected(false);
    // A cell without an identifier could never be dequeued again, so it is deleted rather than
    // pooled.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();
        return;
    }
    m_reusePool[cell->reuseIdentifier()].append(cell);
}

// Headers are deleted only at the end of layoutSubviews, so one the delegate hands back in that
// pass can still be saved.
void TableView::retireHeader(QWidget* header) {
    if (header)
        m_retiredHeaders.append(header);
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    auto it = m_visible.find(indexPath);
    return it == m_visible.end() ? nullptr : it->second;
}

// The cells come in map order: by section, then by row.
QList<TableViewCell*> TableView::visibleCells() const {
    QList<TableViewCell*> cells;
    for (const auto& [ip, cell] : m_visible)
        cells.append(cell);
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
    QList<IndexPath> paths;
    for (const auto& [ip, cell] : m_visible)
        paths.append(ip);
    return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (const auto& [ip, c] : m_visible) {
        if (c == cell)
            return ip;
    }
    return std::nullopt;
}

// Example: with rowTops {20, 64, 108}, y = 70 gives upper_bound at 108 (index 2), so row 1; y = 10
// falls in the header and gives no row. Empty sections have a single entry and are skipped.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(QPoint point) const {
    const qreal y = point.y();
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const auto& tops = m_sections[size_t(s)].rowTops;
        if (tops.size() < 2 || y < tops.front() || y >= tops.back())
            continue;
        const auto it = std::upper_bound(tops.begin(), tops.end(), y);
        return IndexPath{s, int(it - tops.begin()) - 1};
    }
    return std::nullopt;
}

QRect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return {};
    const auto& tops = m_sections[size_t(indexPath.section)].rowTops;
    // Each edge is rounded on its own, so neighbouring rows share an edge with no gap and no
    // overlap.
    const int top = int(std::lround(tops[size_t(indexPath.row)]));
    const int bottom = int(std::lround(tops[size_t(indexPath.row) + 1]));
    return QRect(0, top, width(), bottom - top);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    if (m_selected != indexPath)
        return;
    m_selected.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

void TableView::setAccessory(QPointer<QWidget>& slot, QWidget* view) {
    if (slot == view)
        return;
    // The old view is only unfiltered and hidden (if it is still ours); it is never deleted here.
    if (slot) {
        slot->removeEventFilter(this);
        if (slot->parent() == contentView())
            slot->hide();
    }
    slot = view;
    if (view) {
        // A view never given a size is as tall as its size hint: a plain widget set to end the
        // list adds nothing (Qt would count it 640 x 480).
        if (!view->testAttribute(Qt::WA_Resized))
            view->resize(width(), std::max(0, view->sizeHint().height()));
        view->setParent(contentView());
        // The filter lets eventFilter follow the view's later height changes.
        view->installEventFilter(this);
        view->show();
    }
    // Any header height shifts every section below it, so the whole geometry is rebuilt.
    m_inLayout = true;
    rebuildGeometry();
    m_inLayout = false;
    layoutSubviews();
}

void TableView::setTableHeaderView(QWidget* view) {
    setAccessory(m_tableHeader, view);
}

void TableView::setTableFooterView(QWidget* view) {
    setAccessory(m_tableFooter, view);
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
    // The header and footer views keep their own height; follow it.
    if (event->type() == QEvent::Resize && (watched == m_tableHeader || watched == m_tableFooter) &&
        !m_inLayout) {
        m_inLayout = true;
        rebuildGeometry();
        m_inLayout = false;
        layoutSubviews();
    }
    // Resizes caused by layoutSubviews itself arrive while m_inLayout is set and are ignored,
    // which prevents a loop.
    return ScrollView::eventFilter(watched, event);
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    m_separatorStyle = style;
    refreshSeparators();
}

void TableView::setSeparatorColor(const QColor& color) {
    m_separatorColor = color;
    refreshSeparators();
}

void TableView::setSeparatorInset(int left) {
    m_separatorInset = left;
    refreshSeparators();
}

void TableView::refreshSeparators() {
    // Only visible cells are updated; the others get the current settings when layoutSubviews
    // places them again.
    for (auto& [ip, cell] : m_visible)
        cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor,
                           m_separatorInset);
}

void TableView::layoutSubviews() {
    if (m_inLayout)
        return;
    // The content width follows the view, so a resize also resizes the cells.
    if (contentSize().width() != width()) {
        m_inLayout = true;
        setContentSize(QSize(width(), contentSize().height()));
        m_inLayout = false;
    }
    m_inLayout = true;
    const int w = width();
    const qreal top = contentOffset().y();
    const qreal bottom = top + height();

    if (m_tableHeader && m_tableHeader->parent() == contentView())
        m_tableHeader->setGeometry(0, 0, w, m_tableHeader->height());
    if (m_tableFooter && m_tableFooter->parent() == contentView())
        m_tableFooter->setGeometry(0, int(std::lround(m_footerTop)), w, m_tableFooter->height());

    // Which rows and headers are in view.
    std::vector<IndexPath> wanted;
    std::vector<int> wantedHeaders;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& sec = m_sections[size_t(s)];
        // Sections come in order, so once one starts below the band, all later ones do too.
        if (sec.top >= bottom)
            break;
        if (sec.rowTops.back() <= top)
            continue;
        if (sec.headerHeight > 0 && sec.top < bottom && sec.top + sec.headerHeight > top)
            wantedHeaders.push_back(s);
        const auto& tops = sec.rowTops;
        // The section's bottom is left out of the search, so first - 1 is the row that contains
        // top; max covers a top above the first row.
        auto first = std::upper_bound(tops.begin(), tops.end() - 1, top);
        int r = std::max(0, int(first - tops.begin()) - 1);
        for (; r + 1 < int(tops.size()) && tops[size_t(r)] < bottom; ++r) {
            // Rows of zero height and rows ending at or above top get no cell.
            if (tops[size_t(r) + 1] > top && tops[size_t(r) + 1] > tops[size_t(r)])
                wanted.push_back({s, r});
        }
    }

    // Cells that left the view go back to the queue first, so that new rows can take them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // wanted is built in section, then row order, so it is sorted as binary_search requires.
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            enqueue(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        // A header whose QPointer went null because it was deleted elsewhere is dropped as well.
        if (!it->second || std::find(wantedHeaders.begin(), wantedHeaders.end(), it->first) ==
                               wantedHeaders.end()) {
            retireHeader(it->second);
            it = m_headers.erase(it);
        } else {
            ++it;
        }
    }

    const bool separators = m_separatorStyle == SeparatorStyle::SingleLine;
    for (const IndexPath& ip : wanted) {
        // operator[] inserts a null entry for a new row; it is erased again if the data source
        // gives no cell.
        TableViewCell*& cell = m_visible[ip];
        if (!cell && m_dataSource) {
            cell = m_dataSource->cellForRowAtIndexPath(this, ip);
            if (!cell) {
                m_visible.erase(ip);
                continue;
            }
            if (cell->parent() != contentView())
                cell->setParent(contentView());
            // enqueue deselected reused cells, so the selection is applied again here.
            cell->setSelected(m_selected == ip);
        }
        if (!cell)
            continue;
        const QRect r = rectForRowAtIndexPath(ip);
        cell->setGeometry(r);
        cell->setSeparator(separators, m_separatorColor, m_separatorInset);
        cell->show();
    }
    for (int s : wantedHeaders) {
        QPointer<QWidget>& header = m_headers[s];
        if (!header && m_delegate) {
            header = m_delegate->viewForHeaderInSection(this, s);
            if (!header) {
                m_headers.erase(s);
                continue;
            }
            // A header retired earlier in this same pass and handed back by the delegate is taken
            // off the list, so the loop below does not delete it.
            m_retiredHeaders.removeAll(header);
            if (header->parent() != contentView())
                header->setParent(contentView());
        }
        if (!header)
            continue;
        const Section& sec = m_sections[size_t(s)];
        const int y0 = int(std::lround(sec.top));
        header->setGeometry(0, y0, w, int(std::lround(sec.top + sec.headerHeight)) - y0);
        header->show();
        // Raising keeps headers drawn above the cells they overlap.
        header->raise();
    }
    // Headers that went away are deleted later: one may be the sender of the signal that
    // caused this reload.
    for (auto& header : m_retiredHeaders) {
        if (header) {
            header->hide();
            header->deleteLater();
        }
    }
    m_retiredHeaders.clear();
    m_inLayout = false;
}

void TableView::tapped(QPoint pos) {
    // pos is in the view's coordinates; adding the offset gives content coordinates.
    const auto ip = indexPathForRowAtPoint(pos + contentOffset());
    if (!ip)
        return;
    // The old cell is deselected only if it is on screen. Tapping the selected row again still
    // tells the delegate.
    if (m_selected && *m_selected != *ip) {
        if (TableViewCell* old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false);
    }
    m_selected = *ip;
    if (TableViewCell* cell = cellForRowAtIndexPath(*ip))
        cell->setSelected(true);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, *ip);
}
