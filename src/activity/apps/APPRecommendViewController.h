#pragma once

#include "activity/apps/APPModel.h"
#include "core/ui/QXBaseViewController.h"

#include <QList>

class QAbstractButton;

// The applications the server recommends, as a grid of cards two to a row: icon, name, a
// details button and a download button that opens the application's address.
class APPRecommendViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit APPRecommendViewController(QWidget* parent = nullptr);

    static constexpr int kDetailTag = 100;
    static constexpr int kLoadTag = 200;

    // ceil(n / 2) rows of 180 points below a 20-point margin.
    static double contentHeightForCount(qsizetype count);

    QList<APPModel> modelArray() const { return m_modelArray; }
    void setModelArray(const QList<APPModel>& models) { m_modelArray = models; }

    void initView();
    void detailBtnClick(QAbstractButton* button);
    void loadBtnClick(QAbstractButton* button);

protected:
    void viewDidLoad() override;

private:
    void listReplied(const QVariant& reply);

    QList<APPModel> m_modelArray;
};
