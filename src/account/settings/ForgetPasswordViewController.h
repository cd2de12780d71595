/*
 * Declares a screen that only sets a title and shows no other content.
 */
#pragma once

#include "core/ui/QXBaseViewController.h"

// A title-only screen ("忘记密码").
class ForgetPasswordViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit ForgetPasswordViewController(QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
};
