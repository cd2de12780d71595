/*
 * Shows one full-screen picture that is built when the view loads: the launch image set
 * beforehand, else a bundle picture chosen by the display mode size.
 */
#include "app/LaunchViewController.h"

#include "platform/screens/Device.h"
#include "platform/services/Bundle.h"
#include "platform/views/ImageView.h"

LaunchViewController::LaunchViewController(QWidget* parent) : QXBaseViewController(parent) {}

ImageView* LaunchViewController::imageView() {
    // Forces the view to load, so the image view exists when it is returned.
    loadViewIfNeeded();
    return m_imageView;
}

QString LaunchViewController::bundleImageName() {
    return Device::displayModeSize() == QSize(640, 1136) ? QStringLiteral("启动页-960_01")
                                                         : QStringLiteral("启动页-3");
}

void LaunchViewController::viewDidLoad() {
    QXBaseViewController::viewDidLoad();
    m_imageView = new ImageView(this);
    m_imageView->setObjectName(QStringLiteral("launchImageView"));
    m_imageView->setGeometry(rect());
    // launchImage is read only here, so setting it after the view has loaded changes nothing on
    // screen.
    m_imageView->setPixmap(launchImage.isNull() ? Bundle::image(bundleImageName()) : launchImage);
    m_imageView->show();
}
