#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/ScrollView.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <functional>

// The base of the application's screens: its own top bar, title and side buttons inside one
// content view (bgImage), day/night colours, text measuring and the network check. A news row's
// height lives with the row (MainCell).
class QXBaseViewController : public ViewController {
    Q_OBJECT
public:
    explicit QXBaseViewController(QWidget* parent = nullptr);
    ~QXBaseViewController() override;

    static QColor contentGrey();
    static QColor nightGrey();
    static QColor titleRed();
    // The grey of times, links and a field's hint: one that stands out from white and the
    // content grey by day, near white on the night grey.
    static QColor secondaryGrey();
    static QColor buttonPurple();
    static bool isNight(); // the "dayOrNight" setting, read afresh
    // A bundle picture as the time of day shows it: white at night, where its day colours (a
    // grey, the selection red) would vanish on the night grey; unchanged by day.
    static QPixmap dayOrNightImage(const QString& name);

    void createNaVBar();
    void createLeftButton();
    void createLeftButtonWithImage(const QString& imageName, std::function<void()> action);
    // The red back arrow at the left of the top bar; a tap runs leftNavItemClick().
    void createBackButton();
    virtual void createLeftView(QWidget* view);
    // The title keeps clear of the side buttons, made before or after it; a title too wide ends
    // with "…".
    void createTitle(const QString& text);
    void createRightButton(const QString& title);
    void createRightButtonWithTitle(const QString& title);
    void createRightButtonWithImage(const QString& imageName, std::function<void()> action);
    virtual void createRightView(QWidget* view);
    ScrollView* createBgScrollViewWithHeight(double contentHeight);
    // The content height that lets the page's scroll view bring bottom (in its content) up to
    // the screen's bottom edge: the scroll view itself reaches below that edge.
    double bgScrollHeightShowing(double bottom) const;
    // The white-titled button on the rounded picture that ends a form, shown on parent (the
    // content view when none is given).
    Button* createRoundedButton(const QRectF& frame, const QString& title,
                                const QString& objectName, std::function<void()> action,
                                QWidget* parent = nullptr);

    virtual void leftNavItemClick();
    void leftDismissViewController();

    static float heightForString(const QString& text, float fontSize, float width);
    static float widthForString(const QString& text, float fontSize, float height);

    void changeBgColorWithView(QWidget* view);
    void changeBgImageColor();
    virtual void loginBtnClick(QObject* sender);

    static bool getNetStatus();

    ImageView* bgImage() const { return m_bgImage; }
    ScrollView* bgScroll() const { return m_bgScroll; }
    Button* leftBtn() const { return m_leftBtn; }
    Button* rightBtn() const { return m_rightBtn; }
    QLabel* titleLB() const { return m_titleLB; }
    ImageView* imageViewRight() const { return m_imageViewRight; }

    void didReceiveMemoryWarning() override;
    QAbstractButton* backButton() const override { return m_leftBtn; }

    // Touches that begin or end anywhere on the screen, also inside its scroll views, tables and
    // text views (which keep scrolling and selecting): screens close the keyboard here.
    virtual void touchesBegan(QPoint pos) { Q_UNUSED(pos) }
    virtual void touchesEnded(QPoint pos) { Q_UNUSED(pos) }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    static bool isIOS7OrLater();
    static void setBackground(QWidget* view, const QColor& color);

private:
    void fitTitle();

    QPointer<ImageView> m_bgImage;
    QPointer<ScrollView> m_bgScroll;
    QPointer<Button> m_leftBtn;
    QPointer<Button> m_rightBtn;
    QPointer<QLabel> m_titleLB;
    QPointer<ImageView> m_imageViewRight;
    // The same touch reaches the filter once per widget it propagates through.
    const QEvent* m_lastTouch = nullptr;
    quint64 m_lastTouchTime = 0;
    int m_lastTouchType = 0;
};
