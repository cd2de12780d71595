#pragma once

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class ScrollView;

// What RefreshHeader and RefreshFooter share: the state with its text, the arrow or the running
// indicator, the target action, and following the scroll view they are attached to. The control
// is a child of the scroll view (not of its content) and places itself against the content's edge.
class RefreshControl : public QWidget {
    Q_OBJECT
public:
    enum class State {
        Idle,       // not pulled far enough to start
        Pulling,    // past the threshold: releasing starts
        Refreshing, // the action ran; waits for endRefreshing()
    };

    ScrollView* scrollView() const { return m_scrollView; }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    QString text() const;
    void setTitle(const QString& title, State state);

    // Shows the running state and runs the action, as a pull past the threshold does.
    void beginRefreshing();
    // Back to idle; the content slides back over the control.
    void endRefreshing();

    // How far the user must pull, in points (the control's height).
    static constexpr int kHeight = 54;

protected:
    RefreshControl(ScrollView* scrollView, std::function<void()> action);

    // The part of the scroll view's inset at this control's edge that the control added.
    int addedInset() const { return m_insetAdded; }
    // How much inset keeps the control in view while it runs.
    virtual int insetWhileRefreshing() const { return kHeight; }
    // How far past the content's edge the user has pulled, in points (negative: not past).
    virtual int pulledDistance() const = 0;
    virtual void place() = 0;
    // Grows or shrinks the scroll view's inset at this control's edge.
    virtual void changeInset(int delta) = 0;
    // The header is pulled down, the footer up.
    virtual bool pullsDown() const = 0;

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setState(State state);
    void scrolled();
    void released();

    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_action;
    State m_state = State::Idle;
    QHash<State, QString> m_titles;
    QLabel* m_label;
    QTimer m_spin;
    int m_spinStep = 0;
    int m_insetAdded = 0;
};
