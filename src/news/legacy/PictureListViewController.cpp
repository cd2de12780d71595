/*
 * A full-screen paged viewer: one ImageView per address is laid side by side a screen width apart
 * and filled from the web with a placeholder until it loads. imageUrlArray and currentIndex must
 * be set before the view loads, because initView reads them once. The label shows the current page
 * after each scroll settles.
 */
#include "news/legacy/PictureListViewController.h"

#include "core/ui/UIFactory.h"
#include "platform/screens/Device.h"
#include "platform/screens/NavigationController.h"
#include "platform/services/Bundle.h"
#include "platform/services/WebImageLoader.h"
#include "platform/views/Fonts.h"

#include <QLabel>

PictureListViewController::PictureListViewController(QWidget* parent)
    : QXBaseViewController(parent) {}

void PictureListViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    initView();
    createLeftButtonWithImage(QStringLiteral("P3-1-1答题成功-2_03"), [this] {
        if (NavigationController* nav = navigationController())
            nav->popViewController(true);
    });
}

void PictureListViewController::initView() {
    const QSizeF screen = Device::screenSize();
    const int w = int(screen.width());
    const int h = int(screen.height());
    // The content is count screens wide. With 5 addresses and currentIndex 2 the view opens on the
    // third picture, and the label reads "3/5".
    const int count = int(imageUrlArray.size());
    m_scrollView = new ScrollView(bgImage());
    m_scrollView->setGeometry(0, 0, w, h);
    m_scrollView->setBackground(QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    m_scrollView->setContentSize(QSize(w * count, h));
    m_scrollView->setDelegate(this);
    const QPixmap placeholder = Bundle::image(QStringLiteral("l-3"));
    for (int i = 0; i < count; ++i) {
        auto* picture = new ImageView(m_scrollView->contentView());
        picture->setGeometry(i * w, 100, w, 250);
        WebImageLoader::sharedInstance().setImage(picture, QUrl(imageUrlArray.at(i)), placeholder);
        picture->show();
    }
    m_scrollView->setContentOffset(QPoint(w * currentIndex, 100));
    m_scrollView->show();

    m_curIndexLb = UIFactory::createLabelWithFrame(QRectF(290, 380, 20, 20), QString(), Qt::black,
                                                   Fonts::system(15), 3);
    m_curIndexLb->setParent(bgImage());
    m_curIndexLb->show();
    showPage(currentIndex);
}

void PictureListViewController::showPage(int page) {
    // Pages are counted from 0 inside and shown from 1.
    m_curIndexLb->setText(QStringLiteral("%1/%2").arg(page + 1).arg(imageUrlArray.size()));
}

void PictureListViewController::scrollViewDidEndDecelerating(ScrollView* scrollView) {
    const int w = int(Device::screenSize().width());
    // The settled offset divided by the screen width gives the page: offset 640 with w = 320 is
    // page 2, shown as "3/N".
    if (w > 0)
        showPage(scrollView->contentOffset().x() / w);
}
