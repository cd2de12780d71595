#include "news/WebLoadViewController.h"

WebLoadViewController::WebLoadViewController(QWidget* parent) : QXBaseViewController(parent) {}

void WebLoadViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
}
