/*
 * Sets the window title "注册" once the base screen has loaded; the screen shows nothing else.
 */
#include "account/settings/RegisterViewController.h"

RegisterViewController::RegisterViewController(QWidget* parent) : QXBaseViewController(parent) {}

void RegisterViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    setWindowTitle(QStringLiteral("注册"));
}
