#pragma once

#include <QString>

// Told when the user taps the dismiss button of the spinner toast.
class WaitViewDelegate {
public:
    virtual ~WaitViewDelegate();
    virtual void waitViewclickEvent() {}
};

// The application-wide toast: short messages in a dark box in the middle of the window, and a
// blocking spinner variant. Call on the main thread.
class WaitVC {
public:
    static constexpr int kHudTag = 123321;
    static constexpr int kDismissButtonTag = 123322;
    static constexpr int kExtraTag = 123323;

    static WaitVC& sharedInstance();

    // Lets the toast follow net's requests: "加载中.." while a form action runs, and net's own
    // messages. The application does this once at start.
    static void followRequests();

    // Adds a text box over everything for Timeouts::toastMs() (between its fades); touches pass
    // through it. Earlier boxes stay: each call adds its own.
    static void showWaitViewWithMessage(const QString& message);
    // The same, but an empty message shows nothing (no bare box).
    static void showMessageIfAny(const QString& message);
    // The spinner variant: closes the first toast, then covers the window until closeWaitView().
    static void showWaitView();
    // Removes the earliest toast still on the window, if any, and then clears the delegate.
    static void closeWaitView();
    // The spinner variant's dismiss button: tells the delegate, then closes.
    static void dismissBtnAction();

    // Not owned; cleared by closeWaitView() and when the delegate is destroyed.
    WaitViewDelegate* waitDelegate() const { return m_delegate; }
    void setWaitDelegate(WaitViewDelegate* delegate) { m_delegate = delegate; }

private:
    WaitVC() = default;
    WaitViewDelegate* m_delegate = nullptr;
};
