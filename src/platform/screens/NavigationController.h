#pragma once

#include "platform/screens/ViewController.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>

class ScreenTransition;

// One stack of screens; the top one fills the controller. Push and pop slide sideways when
// animated. There is no drawn system bar: screens draw their own, the flag is only kept.
// Screens taken off the stack are deleted later unless the caller gives them a new parent first.
// While a slide plays no tap reaches the screens (a quick second tap would land on the screen
// sliding in and open one more); a tap on the back button of the screen the slide brings to the
// top is kept and taken when the slide ends.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QWidget* parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController* vc, bool animated);
    // The screen taken off, or nullptr when only the root is left (the root is never popped).
    ViewController* popViewController(bool animated);
    QList<ViewController*> popToRootViewController(bool animated);
    // Pops every screen above vc (or above the screen at index); returns them, bottom first.
    QList<ViewController*> popToViewController(ViewController* vc, bool animated);
    QList<ViewController*> popToViewController(int index, bool animated);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    void setViewControllers(const QList<ViewController*>& vcs, bool animated);

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

protected:
    void viewDidLoad() override; // the stack's view holds its top screen's view
    QList<ViewController*> appearanceChildren() const override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void holdTaps(bool hold);
    bool onBackButton(QPoint global) const;
    void slideEnded();

    void adopt(ViewController* vc);
    void transition(ViewController* from, ViewController* to, bool forward, bool animated,
                    const QList<ViewController*>& released);

    QList<QPointer<ViewController>> m_stack;
    ScreenTransition* m_transition;
    bool m_barHidden = false;
    // A press held back during a slide: its moves and release are held back too.
    bool m_holding = false;
    bool m_holdingOnBack = false;
    QPointer<QAbstractButton> m_queuedBack;
};
