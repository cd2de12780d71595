/*
 * Declares a screen that only sets a title and shows no other content.
 */
#pragma once

#include "core/ui/QXBaseViewController.h"

// A title-only screen ("注册").
class RegisterViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit RegisterViewController(QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
};
