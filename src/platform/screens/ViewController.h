#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class NavigationController;
class ScreenTransition;

// A screen. Its view is the widget itself, built on first show (viewDidLoad). Containers (the
// window, a navigation stack, a presentation) tell it when it appears and disappears; a screen
// shown by other means (embedded in another screen) follows its own show and hide events.
class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // The view, built (viewDidLoad) on first use.
    QWidget* view();
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // The nearest navigation stack holding this screen, or nullptr.
    NavigationController* navigationController() const;
    // Another screen has been pushed over this one in its stack, sliding in or in place. A
    // screen under another opens nothing more: the second tap of a double tap reaches it while
    // the first's screen slides in. False outside a stack.
    bool isCovered() const;

    // Shows vc over the whole window, sliding up when animated; completion runs once it is in
    // place. The screens beneath stay alive but hidden. Refused (vc deleted later, completion not
    // run) when this screen already presents one. Takes ownership of vc.
    void presentViewController(ViewController* vc, bool animated,
                               std::function<void()> completion = {});
    // Presents vc as presentViewController does; once it is in place it becomes the window's
    // root and every screen it covers, this one included, is let go (deleted later), so that a
    // new start of the screens (a sign-in, a sign-out) leaves nothing of the old ones to hold
    // memory or answer a reply, timer or notification.
    void presentAsRoot(ViewController* vc, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen presents (and everything presented over it), or, when it
    // presents nothing, this screen itself. Dismissed screens are deleted later unless the
    // completion gives them a new parent.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentingViewController() const;
    ViewController* presentedViewController() const;

    // The button that takes the user back from this screen, or nullptr. A tap on it while its
    // stack slides is kept and taken once the slide ends, where any other tap is dropped.
    virtual QAbstractButton* backButton() const { return nullptr; }

    // Called on the visible screens when the platform warns of low memory.
    virtual void didReceiveMemoryWarning();

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return m_appearance; }
    bool isOnScreen() const {
        return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
    }

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    // The screens whose appearance follows this one's (a navigation stack: its top).
    virtual QList<ViewController*> appearanceChildren() const { return {}; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Starts and ends an appearance transition; repeated calls in the same direction do
    // nothing, so each callback runs once per show or hide.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance();

    // Set while a container (window, navigation stack, presentation) drives the callbacks.
    void setManaged(bool managed) { m_managed = managed; }

    // Gives up a screen a container no longer holds: it is hidden, unparented and deleted on a
    // later turn of the event loop unless someone gave it a new parent by then.
    static void releaseScreen(ViewController* vc);

private:
    friend class NavigationController;
    friend class Window;

    ViewController* presentationHost();
    const ViewController* presentationHost() const;
    void dismissPresented(bool animated, std::function<void()> completion);
    ScreenTransition* presentTransition();
    void dropPresentedChain();

    bool m_loaded = false;
    bool m_managed = false;
    bool m_animated = false;
    Appearance m_appearance = Appearance::Disappeared;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    ScreenTransition* m_presentTransition = nullptr;
};
