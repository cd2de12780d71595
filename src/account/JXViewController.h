#pragma once

#include "platform/screens/ViewController.h"
#include "platform/views/GestureLockView.h"

#include <QPointer>
#include <functional>

class Button;
class ImageView;
class QAbstractButton;
class QLabel;

// The gesture screen, presented over its opener: set mode (draw the new path twice) or check
// mode (draw the stored path, five tries). It reports to its opener through one block:
// kFinished when a passcode was set, a check succeeded or the user skipped, kSignInAgain when
// the user asks to sign in again.
class JXViewController : public ViewController, public GestureLockViewDelegate {
    Q_OBJECT
public:
    static constexpr int kFinished = -1;
    static constexpr int kSignInAgain = -2;
    static constexpr int kTries = 5;
    using HulvBtnBlock = std::function<void(int code)>;

    explicit JXViewController(QWidget* parent = nullptr);

    bool setHandPassward() const { return m_setHandPassward; }
    void setSetHandPassward(bool value) { m_setHandPassward = value; }
    bool isErrorFive() const { return m_isErrorFive; }
    void setIsErrorFive(bool value) { m_isErrorFive = value; }
    // The mode in force: true in check mode.
    bool btnTwoType() const { return m_btnTwoType; }
    int errorPassWord() const { return m_errorPassWord; }

    void theHulvBtnBlock(HulvBtnBlock block) { m_hulvBtnBlock = std::move(block); }

    GestureLockView* lockView() const { return m_lockView; }
    Button* theHuLvBtn() const { return m_theHuLvBtn; }
    Button* Btnwangji() const { return m_btnwangji; }
    QLabel* titleLB() const { return m_titleLB; }

    void hulvClickBtn(QAbstractButton* sender);
    void wanjiBtnClick(QAbstractButton* sender);
    void leftDismissViewController();
    void initNumber(int number) { m_number = number; }

    void createNaVBar();
    void createTitle(const QString& text);
    void createLeftButtonWithImage(const QString& imageName, std::function<void()> action);

    void creatHandPassward(const QString& passcode);
    void checkHandPassward(const QString& passcode);

    void gestureLockViewDidBeginWithPasscode(GestureLockView* view,
                                             const QString& passcode) override;
    void gestureLockViewDidEndWithPasscode(GestureLockView* view, const QString& passcode) override;
    void gestureLockViewDidCancelWithPasscode(GestureLockView* view,
                                              const QString& passcode) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void loadLayout();
    void report(int code);
    void dismissThenReport(int code);

    QPointer<GestureLockView> m_lockView;
    QPointer<Button> m_theHuLvBtn;
    QPointer<Button> m_btnwangji;
    QPointer<Button> m_leftBtn;
    QPointer<QLabel> m_titleLB;
    bool m_setHandPassward = false;
    bool m_isErrorFive = false;
    bool m_btnTwoType = false;
    HulvBtnBlock m_hulvBtnBlock;
    int m_number = 0;
    QString m_firstPath;
    int m_errorPassWord = 0;
};
