/*
 * Declares the favorites screen's controller, which serves as its own table's data source and
 * delegate. It holds the section names, the fetched items and the subset the filter selects. It
 * also holds the filter bar's widgets and the animation that turns the drop-down arrow, and keeps
 * flags for a list request and for having sent the member to sign in.
 */
#pragma once

#include "core/ui/QXBaseViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>

// Forward declarations are enough here because the header holds only pointers to these types.
class ImageView;
class QLabel;
class QVariantAnimation;

// The signed-in member's kept news items, narrowed to one channel by a drop-down filter; each
// row deletes its item or opens its stored page.
class MyFavoriteViewController : public QXBaseViewController,
                                 public TableViewDataSource,
                                 public TableViewDelegate {
    Q_OBJECT
public:
    // Tag values mark the list and filter views; the heights and the duration size the rows and
    // the filter's slide.
    static constexpr int kListTag = 88;
    static constexpr int kFilterTag = 100;
    static constexpr int kRowHeight = 65;
    static constexpr int kFilterRowHeight = 25;
    static constexpr int kFilterHeight = 150;
    static constexpr int kAnimationMs = 200;

    explicit MyFavoriteViewController(QWidget* parent = nullptr);
    ~MyFavoriteViewController() override;

    const QStringList& sectionArray() const { return m_sectionArray; }
    const QVariantList& dataArray() const { return m_dataArray; }
    const QVariantList& selectedArray() const { return m_selectedArray; }
    QLabel* selectedLb() const { return m_selectedLb; }
    ImageView* pullDownIV() const { return m_pullDownIV; }
    // The arrow's turn in radians: 0 closed, pi open.
    double arrowAngle() const { return m_arrowAngle; }
    bool isPushed() const { return m_isPushed; }
    TableView* listTable() const;

    // Opens or closes the filter list.
    void tapHandle();
    void deleteSave(int row);
    void changeSelectedSecondSortWithIndex(int index);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    void initView();
    void requestList();
    void listReply(const QVariant& reply);
    void createList();
    double usableHeight() const;
    double listHeight() const;
    void setArrowAngle(double angle);
    void animateFilter(bool open);

    QStringList m_sectionArray;
    QVariantList m_dataArray;
    // Keyed by item id, so a second delete of the same item while one is in flight can be told
    // apart.
    QSet<QString> m_deleting; // ids whose delete is on its way
    QVariantList m_selectedArray;
    // QPointer reads as null once its widget is destroyed, so each of these must be checked before
    // use.
    QPointer<QLabel> m_filterBar;
    QPointer<QLabel> m_selectedLb;
    QPointer<ImageView> m_pullDownIV;
    QPointer<TableView> m_tableView;
    QPointer<QVariantAnimation> m_arrowAnimation;
    double m_arrowAngle = 0;
    bool m_isPushed = false;
    bool m_listRequested = false;
    bool m_sentToSignIn = false;
};
