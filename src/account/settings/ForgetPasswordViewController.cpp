/*
 * Sets the window title "忘记密码" once the base screen has loaded; the screen shows nothing else.
 */
#include "account/settings/ForgetPasswordViewController.h"

ForgetPasswordViewController::ForgetPasswordViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

void ForgetPasswordViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    setWindowTitle(QStringLiteral("忘记密码"));
}
