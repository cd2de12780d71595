#pragma once

#include <QVariantList>
#include <QWidget>
#include <functional>

class Button;

// A tab bar built from a background picture and item dictionaries ("image", "imageselect"):
// one equal-width container per item holding a button tagged with the item's index. The
// target changes the buttons' selected state; the bar never does.
// Nothing creates one yet.
class MyTabbar : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(Button* sender)>;

    explicit MyTabbar(QWidget* parent = nullptr);

    // target: the object the action belongs to (no call once it is gone); may be null.
    void createMyTabbarWithBackgroundImageName(const QString& imageName, const QVariantList& items,
                                               QObject* target, Action action);
    void createBackgroundImageViewWithImageName(const QString& imageName);
    void createItemWithItemDict(const QVariantMap& item, int tag, QObject* target, Action action);

    int itemsCount() const { return m_itemsCount; }

private:
    qint32 m_itemsCount = 0;
};
