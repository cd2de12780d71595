#pragma once

#include "activity/apps/APPModel.h"
#include "core/ui/QXBaseViewController.h"

class QLabel;

// One recommended application's introduction; opening it tells the server it was viewed.
class APPDetailViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit APPDetailViewController(QWidget* parent = nullptr);

    APPModel model() const { return m_model; }
    void setModel(const APPModel& model) { m_model = model; }

    void initView();
    void getAPPNum();

    QLabel* introductionLabel() const { return m_label; }

protected:
    void viewDidLoad() override;

private:
    APPModel m_model;
    QPointer<QLabel> m_label;
};
