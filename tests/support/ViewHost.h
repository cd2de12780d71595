#pragma once

#include "support/TestEnv.h"

#include <QTest>
#include <QWidget>

// A plain top-level widget, phone-sized unless told otherwise, for a test of the views it holds;
// the test's own data folder and settings last as long as it does. Make the views with it as
// parent, then show it.
class ViewHost : public QWidget {
public:
    explicit ViewHost(QSize size = {320, 568}) { resize(size); }
    // The views go before the data folder they may use.
    ~ViewHost() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    // Shows it; true once it is exposed.
    bool showExposed() {
        show();
        return QTest::qWaitForWindowExposed(this);
    }
    QString dataDir() const { return m_env.dataDir(); }

private:
    TestEnv m_env;
};
