/*
 * Builds a tab bar as a background picture plus one equal-width slot per item map. Each slot holds
 * a button tagged with the item's index, whose pictures are read by Reply::text under "image" and
 * "imageselect". The width and height are read at build time, so the bar must be sized first.
 */
#include "core/ui/bars/MyTabbar.h"

#include "core/net/Reply.h"
#include "platform/services/Bundle.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Tags.h"

#include <QPointer>

MyTabbar::MyTabbar(QWidget* parent) : QWidget(parent) {}

void MyTabbar::createMyTabbarWithBackgroundImageName(const QString& imageName,
                                                     const QVariantList& items, QObject* target,
                                                     Action action) {
    createBackgroundImageViewWithImageName(imageName);
    // Set before the loop because createItemWithItemDict divides the width by it.
    m_itemsCount = qint32(items.size());
    for (int i = 0; i < items.size(); ++i)
        createItemWithItemDict(items.at(i).toMap(), i, target, action);
}

void MyTabbar::createBackgroundImageViewWithImageName(const QString& imageName) {
    auto* background = new ImageView(this);
    background->setGeometry(rect());
    background->setPixmap(Bundle::image(imageName));
    background->show();
}

void MyTabbar::createItemWithItemDict(const QVariantMap& item, int tag, QObject* target,
                                      Action action) {
    // No items of the last build: nothing to share the width with.
    if (m_itemsCount <= 0)
        return;
    // Example: width 320 with 4 items gives 80 per slot, so item 2 sits at x 160.
    const double w = double(width()) / m_itemsCount;
    auto* container = new QWidget(this);
    container->setGeometry(QRectF(tag * w, 0, w, height()).toRect());
    auto* button = new Button(container);
    button->setGeometry(QRectF(0, 0, w, height()).toRect());
    button->setImage(Bundle::image(Reply::text(item, QStringLiteral("image"))));
    button->setSelectedImage(Bundle::image(Reply::text(item, QStringLiteral("imageselect"))));
    Tags::setTag(button, tag);
    const QPointer<QObject> guard(target);
    const bool hasTarget = target != nullptr;
    // The button is captured so that the action receives its sender. The guard and hasTarget work
    // as in the navigation bar: no target means the action always runs, and a destroyed target
    // means it is skipped.
    connect(button, &Button::clicked, this, [guard, hasTarget, action, button] {
        if (action && (!hasTarget || guard))
            action(button);
    });
    container->show();
}
