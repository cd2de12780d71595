#pragma once

#include "platform/views/TableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class Button;
class QLabel;
class QLineEdit;
class QParallelAnimationGroup;

// Told which item of a drop-down list was chosen. Optional: the default does nothing.
class DZxialaListDelegate {
public:
    virtual ~DZxialaListDelegate() = default;
    virtual void toBackSelectedItem(const QString& item) { (void)item; }
};

// A drop-down menu: a 30-point strip whose image button opens a list of text items under it;
// choosing an item closes the list, tells the delegate and fills textField and lbtext when set.
// Nothing creates one yet.
class DZxialaList : public QWidget, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 30;
    static constexpr int kRowHeight = 30;
    static constexpr int kAnimationMs = 200;

    // Takes frame's origin and width; the height is 30.
    explicit DZxialaList(const QRectF& frame, QWidget* parent = nullptr);
    ~DZxialaList() override;

    // Opens the list when closed, closes it when open.
    void btnClick();

    bool showList() const { return m_showList; }
    double tabheight() const { return m_tabheight; }
    double frameHeight() const { return m_frameHeight; }

    TableView* dropTableView() const { return m_dropTableView; }
    QStringList tableArray() const { return m_tableArray; }
    void setTableArray(const QStringList& items) { m_tableArray = items; }
    // Neither is created here nor owned; each gets the chosen item's text.
    QLineEdit* textField() const { return m_textField; }
    void setTextField(QLineEdit* field) { m_textField = field; }
    QLabel* lbtext() const { return m_lbtext; }
    void setLbtext(QLabel* label) { m_lbtext = label; }
    Button* listBut() const { return m_listBut; }
    // Not owned; must outlive the list or be cleared first.
    DZxialaListDelegate* delegate() const { return m_delegate; }
    void setDelegate(DZxialaListDelegate* delegate) { m_delegate = delegate; }

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    void setHeight(QWidget* view, double height);
    void stopOpening();

    bool m_showList = false;
    double m_tabheight = 70;
    double m_frameHeight = 100;
    QPointer<TableView> m_dropTableView; // a child only while open
    QStringList m_tableArray;
    QPointer<QLineEdit> m_textField;
    QPointer<QLabel> m_lbtext;
    Button* m_listBut;
    QPointer<QParallelAnimationGroup> m_opening;
    DZxialaListDelegate* m_delegate = nullptr;
};
