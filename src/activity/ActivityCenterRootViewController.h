#pragma once

#include "core/ui/QXBaseViewController.h"

#include <QString>

// The common base of the activity centre's screens: the title, the hidden system bar and the
// back button that pops (subclasses may change what back does).
class ActivityCenterRootViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit ActivityCenterRootViewController(QWidget* parent = nullptr);

    QString navTitle() const { return m_navTitle; }
    void setNavTitle(const QString& title) { m_navTitle = title; }

protected:
    void viewDidLoad() override;

private:
    QString m_navTitle;
};
