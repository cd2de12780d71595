#pragma once

#include "core/store/NewsModel.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/views/TableView.h"

#include <QList>
#include <QPointer>

class QLineEdit;

// News search by title: one page of matches per request, the next page when the list is
// scrolled past its end; a row counts the opening and opens the news detail.
class SearchViewController : public QXBaseViewController,
                             public TableViewDataSource,
                             public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFooterTag = 500;

    explicit SearchViewController(QWidget* parent = nullptr);
    ~SearchViewController() override;

    QLineEdit* searchTF() const;
    TableView* resultTable() const { return m_resultTable; }
    const QList<NewsModel>& dataArray() const { return m_dataArray; }
    int currentPage() const { return m_currentPage; }
    int totalPage() const { return m_totalPage; }
    bool isLoadMore() const { return m_isLoadMore; }

    void searchBtnClick();
    void touchesBegan(QPoint pos) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView* scrollView) override;

private:
    // The row opened last shows the comment count the detail saw.
    void updateOpenedRow();
    void initView();
    void loadDataWithIsLoadMore(bool isLoadMore);
    void searchReply(const QVariant& reply, bool isLoadMore);
    void finishLoadMore();
    void loadMoreFailed();
    void searchFailed();
    double usableHeight() const;
    void countClickAndOpen(int row);

    QPointer<QLineEdit> m_searchTF;
    QPointer<TableView> m_resultTable;
    QList<NewsModel> m_dataArray;
    int m_currentPage = 1;
    int m_totalPage = 0;
    bool m_isLoadMore = false;
    int m_reloaNum = -1;
    int m_discussNum = 0;
    // The words of the search under way: further pages ask for these, whatever the field holds
    // by then; replies of an earlier search are dropped.
    QString m_query;
    // The words and the last page of the rows shown.
    QString m_shownQuery;
    int m_shownPage = 1;
    int m_searchSerial = 0;
    bool m_searching = false; // the latest search is on its way
};
