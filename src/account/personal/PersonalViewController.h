#pragma once

#include "core/ui/HeadImageDelegate.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/views/ImageView.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The personal centre: the member's header (avatar, names) over a menu of the own profile,
// gesture password, favourites, messages, settings and the offline news download. A guest (a
// platform sign-in without a member level) sees the last four rows.
class PersonalViewController : public QXBaseViewController,
                               public HeadImageDelegate,
                               public TableViewDataSource,
                               public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kTableTag = 66;
    static constexpr int kRowHeight = 44;

    explicit PersonalViewController(QWidget* parent = nullptr);
    ~PersonalViewController() override;

    int memberLevel() const { return m_memberLevel; }
    const QStringList& rightDataArray() const { return m_rightDataArray; }
    const QStringList& rightImgNameDataArray() const { return m_rightImgNameDataArray; }
    QVariantMap ownInfoDic() const { return m_ownInfoDic; }
    bool isInfoUpdated() const { return m_isInfoUpdated; }
    ImageView* headImageView() const { return m_headImageView; }
    ImageView* bgIv() const { return m_bgIv; }
    QLabel* engNameLb() const { return m_engNameLb; }
    QLabel* chiNameLb() const { return m_chiNameLb; }
    TableView* table() const { return m_table; }

    // The header's height for the current display mode, and the avatar's diameter.
    static int headerHeight();

    void initRightNavigation();
    void initRightView();
    void enterRightNavigation();
    void headImageViewClicked();
    void changeHeadImage(const QImage& image) override;
    // What a profile reply (parsed) does to the header.
    void profileReply(const QVariant& reply);

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    qreal heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);

public slots:
    // The own-profile screen's report of a changed nickname.
    void infoUpdated(const QString& nickname);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void requestProfile();
    void showAvatar(const QPixmap& picture);
    void placeProgressWidgets();
    int actionIndex(int row) const;
    void setRowIcon(int row, bool selected);

    int m_memberLevel = 0;
    QStringList m_rightImgNameDataArray;
    QStringList m_rightDataArray;
    QPointer<QWidget> m_rightView;
    QPointer<ImageView> m_bgIv;
    QPointer<QWidget> m_navView;
    QPointer<ImageView> m_headImageView;
    QPointer<QLabel> m_engNameLb;
    QPointer<QLabel> m_chiNameLb;
    QPointer<TableView> m_table;
    QVariantMap m_ownInfoDic;
    bool m_isInfoUpdated = false;
    std::optional<int> m_selectedRow;
};
