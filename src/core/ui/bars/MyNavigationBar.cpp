/*
 * Builds a navigation bar's children inside the widget's current rect: a background picture, a
 * centred title text or title picture, and optional side picture buttons. Every child is sized
 * from rect(), width() or height() when it is created, so the bar needs its final size before the
 * build; later resizes move nothing. Children stack in creation order, so the background is
 * created first and the rest draw over it.
 */
#include "core/ui/bars/MyNavigationBar.h"

#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Tags.h"

#include <QLabel>
#include <QPointer>

MyNavigationBar::MyNavigationBar(QWidget* parent) : QWidget(parent) {}

void MyNavigationBar::createMyNavigationBarWithBackgroundImageName(
    const QString& backgroundImageName, const QString& title, const QString& titleImageName,
    const QString& leftImageName, const QString& rightImageName, QObject* target,
    std::function<void()> leftAction, std::function<void()> rightAction) {
    createBackGroundViewWithImageName(backgroundImageName);
    // A non-empty title wins. An empty title uses titleImageName, even when that name is empty
    // too.
    if (!title.isEmpty())
        createTitleLabelWithTitle(title);
    else
        createTitleViewWithImageName(titleImageName);
    // A side button is made only for a non-empty image name.
    if (!leftImageName.isEmpty())
        createLeftBBIWithImageName(leftImageName, target, std::move(leftAction));
    if (!rightImageName.isEmpty())
        createRightBBIWithImageName(rightImageName, target, std::move(rightAction));
}

ImageView* MyNavigationBar::createBackGroundViewWithImageName(const QString& imageName) {
    auto* view = new ImageView(this);
    view->setGeometry(rect());
    view->setPixmap(Bundle::image(imageName));
    view->show();
    return view;
}

QLabel* MyNavigationBar::createTitleLabelWithTitle(const QString& title) {
    auto* label = new Label(title, this);
    label->setGeometry(rect());
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Fonts::system(23));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // A translucent background lets the background picture show behind the text.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->show();
    return label;
}

ImageView* MyNavigationBar::createTitleViewWithImageName(const QString& imageName) {
    auto* view = new ImageView(this);
    view->setGeometry(rect());
    // Centred at its own size, not stretched.
    view->setScaledContents(false);
    view->setAlignment(Qt::AlignCenter);
    view->setPixmap(Bundle::image(imageName));
    view->show();
    return view;
}

Button* MyNavigationBar::createLeftBBIWithImageName(const QString& imageName, QObject* target,
                                                    std::function<void()> action) {
    return barButton(imageName, false, kLeftTag, target, std::move(action));
}

Button* MyNavigationBar::createRightBBIWithImageName(const QString& imageName, QObject* target,
                                                     std::function<void()> action) {
    return barButton(imageName, true, kRightTag, target, std::move(action));
}

Button* MyNavigationBar::barButton(const QString& imageName, bool right, int tag, QObject* target,
                                   std::function<void()> action) {
    const QPixmap image = Bundle::image(imageName);
    // Size in device-independent pixels: an 88×88 pixmap at device pixel ratio 2 gives 44×44.
    const QSizeF s = image.deviceIndependentSize();
    auto* button = new Button(this);
    button->setBackgroundImage(image);
    // A 10-point inset from the chosen edge, centred vertically. Example: a 320×44 bar with a
    // 30×30 picture puts the right button at (280, 7) and the left one at (10, 7).
    const double x = right ? width() - s.width() - 10 : 10;
    button->setGeometry(QRectF(x, (height() - s.height()) / 2, s.width(), s.height()).toRect());
    Tags::setTag(button, tag);
    const QPointer<QObject> guard(target);
    // hasTarget separates "no target given" (the action always runs) from "target destroyed" (it
    // is skipped); in both cases the guard is null.
    const bool hasTarget = target != nullptr;
    connect(button, &Button::clicked, this, [guard, hasTarget, action = std::move(action)] {
        if (action && (!hasTarget || guard))
            action();
    });
    button->show();
    return button;
}
