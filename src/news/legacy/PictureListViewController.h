#pragma once

#include "core/ui/QXBaseViewController.h"

#include <QStringList>
#include <QVariantList>

class QLabel;

// A paged viewer of pictures by address, one page each, with a "page/pages" label.
// Nothing opens it yet.
class PictureListViewController : public QXBaseViewController, public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit PictureListViewController(QWidget* parent = nullptr);

    QStringList imageUrlArray;
    int currentIndex = 0; // the page shown first
    QVariantList infoArray;

    ScrollView* scrollView() const { return m_scrollView; }
    QLabel* curIndexLb() const { return m_curIndexLb; }

    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;

private:
    void initView();
    void showPage(int page);

    ScrollView* m_scrollView = nullptr;
    QLabel* m_curIndexLb = nullptr;
};
