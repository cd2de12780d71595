#pragma once

#include "core/ui/HeadImageDelegate.h"
#include "core/ui/QXBaseViewController.h"
#include "platform/views/ImageView.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class OfflineProgress;
class PersonalMenu;
class PersonalProfile;

// The personal centre: the member's header (avatar, names) over a menu of the own profile,
// gesture password, favourites, messages, settings and the offline news download. A guest (a
// platform sign-in without a member level) sees the last four rows. The screen builds the
// header; its parts hold the rest: the member's record (PersonalProfile), the avatar's copy
// (AvatarCache), the menu (PersonalMenu) and the download's progress widgets (OfflineProgress).
class PersonalViewController : public QXBaseViewController, public HeadImageDelegate {
    Q_OBJECT
public:
    static constexpr int kTableTag = 66;

    explicit PersonalViewController(QWidget* parent = nullptr);
    ~PersonalViewController() override;

    int memberLevel() const { return m_memberLevel; }
    QStringList rightDataArray() const;
    QStringList rightImgNameDataArray() const;
    QVariantMap ownInfoDic() const;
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

public slots:
    // The own-profile screen's report of a changed nickname.
    void infoUpdated(const QString& nickname);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The header for the member's record.
    void showProfile(const QVariantMap& record);
    void showAvatar(const QPixmap& picture);

    int m_memberLevel = 0;
    std::unique_ptr<PersonalProfile> m_profile;
    std::unique_ptr<PersonalMenu> m_menu;
    std::unique_ptr<OfflineProgress> m_progress;
    QPointer<QWidget> m_rightView;
    QPointer<ImageView> m_bgIv;
    QPointer<QWidget> m_navView;
    QPointer<ImageView> m_headImageView;
    QPointer<QLabel> m_engNameLb;
    QPointer<QLabel> m_chiNameLb;
    QPointer<TableView> m_table;
    bool m_isInfoUpdated = false;
};
