#pragma once

#include "core/ui/QXBaseViewController.h"

#include <QPixmap>

class ImageView;

// The launch screen: one full-screen picture, the server's launch image when it came, else the
// bundle's launch picture for this screen.
class LaunchViewController : public QXBaseViewController {
    Q_OBJECT
public:
    explicit LaunchViewController(QWidget* parent = nullptr);

    // Set before the screen is shown.
    QPixmap launchImage;

    // The full-screen picture (builds the view when needed).
    ImageView* imageView();

    // The bundle picture shown when no launch image was given.
    static QString bundleImageName();

protected:
    void viewDidLoad() override;

private:
    ImageView* m_imageView = nullptr;
};
