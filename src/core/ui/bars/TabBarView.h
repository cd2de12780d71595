#pragma once

#include <QList>
#include <QWidget>

class Button;
class TabBarView;

// Told which button of a TabBarView was tapped. Optional: the default does nothing.
class TabBarViewDelegate {
public:
    virtual ~TabBarViewDelegate() = default;
    virtual void tabBarView(TabBarView* tabBarView, int index) {
        (void)tabBarView;
        (void)index;
    }
};

// A fixed four-button picture tab bar; a tap selects its button alone and tells the delegate.
// Nothing creates one yet.
class TabBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItems = 4;

    explicit TabBarView(const QRectF& frame, QWidget* parent = nullptr);

    void itemClick(Button* button);

    // Not owned; must outlive the bar or be cleared first.
    TabBarViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TabBarViewDelegate* delegate) { m_delegate = delegate; }

    QList<Button*> buttons() const { return m_buttons; }

private:
    TabBarViewDelegate* m_delegate = nullptr;
    QList<Button*> m_buttons;
};
