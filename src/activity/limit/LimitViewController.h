#pragma once

#include "activity/limit/LimitArrowView.h"
#include "activity/limit/LimitRegionBar.h"
#include "core/net/QXNetworkItem.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/views/TableView.h"
#include "platform/views/WrappingLabel.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QPointer>
#include <QStringList>

// Today's driving restrictions of one region: the regions come from the server, the user picks
// one from a drop-down bar and reads that region's text for today's date.
class LimitViewController : public QXBaseViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
    Q_OBJECT
public:
    explicit LimitViewController(QWidget* parent = nullptr);
    ~LimitViewController() override;

    static constexpr qreal kRowHeight = 44;

    void rightBtnClick();
    void getLimetMessage();
    void initView();
    void getLimitInfoWithIndex(int index);
    void tapHandle();

    QStringList sectionArray() const { return m_sectionArray; }
    bool isPushed() const { return m_isPushed; }
    TableView* tableView() const { return m_tableView; }
    QLabel* selectedLb() const { return m_selectedLb; }
    QLabel* infoLabel() const { return m_infoLabel; }
    LimitRegionBar* regionBar() const { return m_regionBar; }
    LimitArrowView* pullDownIV() const { return m_pullDownIV; }
    QXNetworkItem::Ptr netWorkItem() const { return m_netWorkItem; }

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void titlesReplied(const QVariant& reply);
    void contentReplied(const QVariant& reply);
    void showContent(const QString& content);
    void animateList(bool open);
    // Every row, or as many as fit between the bar and the screen's bottom edge.
    double openListHeight() const;
    void dropTable();

    QStringList m_sectionArray;
    QPointer<LimitRegionBar> m_regionBar;
    QPointer<QLabel> m_selectedLb;
    QPointer<LimitArrowView> m_pullDownIV;
    QPointer<TableView> m_tableView;
    bool m_isPushed = false;
    QPointer<WrappingLabel> m_infoLabel;
    QXNetworkItem::Ptr m_netWorkItem;
    QPointer<QAbstractAnimation> m_listAnimation;
    // Counts region requests, so that only the reply for the region shown now is used.
    quint64 m_contentRequest = 0;
};
