#pragma once

#include "platform/views/ScrollView.h"
#include "platform/views/TableViewCell.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <map>
#include <optional>
#include <vector>

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

inline size_t qHash(const IndexPath& indexPath, size_t seed = 0) {
    return qHashMulti(seed, indexPath.section, indexPath.row);
}

// What the table shows. The table owns every cell returned by cellForRowAtIndexPath.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView* tableView) {
        (void)tableView;
        return 1;
    }
    virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
    // Return tableView->dequeueReusableCellWithIdentifier(...) when it gives a cell, else a new
    // one.
    virtual TableViewCell* cellForRowAtIndexPath(TableView* tableView,
                                                 const IndexPath& indexPath) = 0;
};

// How the table lays out and what it reports. All are optional.
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
    virtual qreal heightForHeaderInSection(TableView* tableView, int section) {
        (void)tableView;
        (void)section;
        return 0;
    }
    // The table owns the returned view and deletes it once it scrolls away or the data reloads,
    // so return a new view on each call.
    virtual QWidget* viewForHeaderInSection(TableView* tableView, int section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
};

// A vertical list of sections and rows. Only the rows in view have cells; a cell that scrolls
// away goes to a queue by its reuse identifier, from which the data source takes it again.
// A tap on a row selects it and tells the delegate.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class SeparatorStyle { None = 0, SingleLine = 1 };

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // Neither is owned; each must outlive the table or be cleared first.
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return m_delegate; }

    // Row height when the delegate does not give one.
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }

    void reloadData();
    // Asks the data source again for these rows (and the delegate for every height); rows that
    // do not exist are left alone.
    void reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths);

    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // The cell shown for a row, or nullptr when the row is not in view.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // point in content coordinates.
    std::optional<IndexPath> indexPathForRowAtPoint(QPoint point) const;
    // In content coordinates; empty for a row that does not exist.
    QRect rectForRowAtIndexPath(const IndexPath& indexPath) const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated = false);

    // Shown above the first section / below the last, at their own height and the table's
    // width; a view never resized takes the height of its size hint (none for a plain widget:
    // an empty footer only ends the list). A replaced view is hidden, not deleted; nullptr
    // removes it.
    QWidget* tableHeaderView() const { return m_tableHeader; }
    void setTableHeaderView(QWidget* view);
    QWidget* tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(QWidget* view);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);
    int separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(int left);

protected:
    void layoutSubviews() override;
    void tapped(QPoint pos) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Section {
        qreal top = 0;
        qreal headerHeight = 0;
        std::vector<qreal> rowTops; // one more than rows: the last is the section's bottom
    };

    void rebuildGeometry();
    void enqueue(TableViewCell* cell);
    void retireHeader(QWidget* header);
    void setAccessory(QPointer<QWidget>& slot, QWidget* view);
    void refreshSeparators();

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    qreal m_rowHeight = 44;
    std::vector<Section> m_sections;
    qreal m_footerTop = 0;
    std::map<IndexPath, TableViewCell*> m_visible;
    std::map<int, QPointer<QWidget>> m_headers;
    QList<QPointer<QWidget>> m_retiredHeaders;
    QHash<QString, QList<TableViewCell*>> m_reusePool;
    std::optional<IndexPath> m_selected;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor{200, 199, 204};
    int m_separatorInset = 15;
    bool m_inLayout = false;
};
