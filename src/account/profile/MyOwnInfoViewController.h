#pragma once

#include "core/net/QXNetworkItem.h"
#include "core/ui/QXBaseViewController.h"

#include <functional>

class QLineEdit;

// The signed-in member's profile as the server keeps it (full name, job number, nickname);
// the nickname can be changed.
class MyOwnInfoViewController : public QXBaseViewController {
    Q_OBJECT
public:
    using InfoUpdated = std::function<void(const QString& nickname)>;
    static constexpr int kNameTag = 100;
    static constexpr int kJobNumberTag = 101;
    static constexpr int kNicknameTag = 102;

    explicit MyOwnInfoViewController(QWidget* parent = nullptr);

    void setInfoUpdated(InfoUpdated block) { m_infoUpdated = std::move(block); }
    bool isPersonalInfoUpdated() const { return m_isPersonalInfoUpdated; }
    void setIsPersonalInfoUpdated(bool value) { m_isPersonalInfoUpdated = value; }

    void initView();
    void updateBtnClick();
    void tfDown();
    void touchesBegan(QPoint pos) override;

protected:
    void viewDidLoad() override;

private:
    QLineEdit* field(int tag) const;
    QVariantMap memberFields() const;
    // The reply cache file of the profile request.
    QString profileCachePath() const;
    void profileReplied(const QVariant& reply);
    void buildRows(const QVariantMap& data);
    void changeReplied(const QVariant& reply);

    InfoUpdated m_infoUpdated;
    bool m_isPersonalInfoUpdated = false;
    bool m_rowsBuilt = false;
    // The nickname change on its way, if any.
    QXNetworkItem::Ptr m_changeItem;
};
