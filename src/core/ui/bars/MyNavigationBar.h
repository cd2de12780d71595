#pragma once

#include <QWidget>
#include <functional>

class Button;
class ImageView;
class QLabel;

// A top bar built from a background picture, a title (text or picture) and optional left
// (tag 1) and right (tag 2) picture buttons.
// Nothing creates one yet.
class MyNavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeftTag = 1;
    static constexpr int kRightTag = 2;

    explicit MyNavigationBar(QWidget* parent = nullptr);

    // target: the object the actions belong to (no call once it is gone); may be null.
    void createMyNavigationBarWithBackgroundImageName(
        const QString& backgroundImageName, const QString& title, const QString& titleImageName,
        const QString& leftImageName, const QString& rightImageName, QObject* target,
        std::function<void()> leftAction, std::function<void()> rightAction);
    ImageView* createBackGroundViewWithImageName(const QString& imageName);
    QLabel* createTitleLabelWithTitle(const QString& title);
    ImageView* createTitleViewWithImageName(const QString& imageName);
    Button* createLeftBBIWithImageName(const QString& imageName, QObject* target,
                                       std::function<void()> action);
    Button* createRightBBIWithImageName(const QString& imageName, QObject* target,
                                        std::function<void()> action);

private:
    Button* barButton(const QString& imageName, bool right, int tag, QObject* target,
                      std::function<void()> action);
};
