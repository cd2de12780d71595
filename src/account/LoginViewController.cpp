#include "account/LoginViewController.h"

LoginViewController::LoginViewController(QWidget* parent) : QXBaseViewController(parent) {}

void LoginViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
}
