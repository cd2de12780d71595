#pragma once

#include "core/ui/QXBaseViewController.h"

// The sign-in screen.
class LoginViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit LoginViewController(QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
};
