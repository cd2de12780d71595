/*
 * Declares the settings screen, which serves as its own table's data source and delegate, so the
 * table calls back into the row-count, cell, height, header and selection methods below. The font
 * choice appears as a separate view: a background view holding a three-row table. Its widgets are
 * held by QPointer, so the getters return null once those widgets are destroyed. Tags tell buttons
 * apart: a row's tag is 1000 plus its index, and a font radio button's is 100 plus its row, so row
 * 2's button carries 102.
 */
#pragma once

#include "core/ui/QXBaseViewController.h"
#include "platform/views/TableView.h"

#include <QPointer>
#include <QStringList>

class QAbstractButton;
class QLabel;

// The settings: news text size, cache clearing, version, feedback, help, app recommendations
// and sign-out.
class SettingViewController : public QXBaseViewController,
                              public TableViewDataSource,
                              public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowTag = 1000;  // rows are 1000 + index
    static constexpr int kRadioTag = 100; // font choices' radio buttons are 100 + row
    // With three font rows the radio tags run from 100 to 102, well below the row tags that start
    // at 1000, so the two ranges never meet.
    static constexpr int kFontRows = 3;

    explicit SettingViewController(QWidget* parent = nullptr);
    ~SettingViewController() override;

    QStringList dataArray() const { return m_dataArray; }
    QLabel* fontLb() const { return m_fontLb; }
    QWidget* bgView() const { return m_bgView; }
    TableView* fontTable() const { return m_fontTable; }
    QString newVersionUrlString() const { return m_newVersionUrlString; }

    void initView();
    void bgBtnClick(QAbstractButton* sender);
    void removeView();
    void logoutBtnClick();
    void clearCacheSuccess();
    // The update alert's answer: any button but the first opens the version page.
    void alertViewClickedButtonAtIndex(const QString& message, int buttonIndex);

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void showFontOverlay();
    void clearCache();

    QStringList m_dataArray;
    QPointer<QLabel> m_fontLb;
    QPointer<QWidget> m_bgView;
    QPointer<TableView> m_fontTable;
    QString m_newVersionUrlString;
};
