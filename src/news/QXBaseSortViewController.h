#pragma once

#include "core/ui/QXBaseViewController.h"

// The home screen: channels, news lists, the drawer.
class QXBaseSortViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit QXBaseSortViewController(QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
};
