#include "news/QXBaseSortViewController.h"

QXBaseSortViewController::QXBaseSortViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

void QXBaseSortViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
}
