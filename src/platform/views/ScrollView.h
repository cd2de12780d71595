#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QTimer>
#include <QWidget>

class ScrollView;

// Scroll callbacks, as a phone scroll view reports them. All are optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) {
        (void)scrollView;
        (void)willDecelerate;
    }
    // Only after the user's drag or fling (or wheel) came to rest, never after a programmatic
    // scroll.
    virtual void scrollViewDidEndDecelerating(ScrollView* scrollView) { (void)scrollView; }
};

// A view that shows a window onto a larger content area. Children of contentView() scroll with
// the content; the visible part starts at contentOffset(). The user scrolls by dragging with the
// mouse as a finger would (with rubber-banding past the edges and deceleration after a fling)
// and with the wheel.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    // Children placed here (in content coordinates) scroll with the content.
    QWidget* contentView() const { return m_content; }

    // Not owned; must outlive this view or be cleared first.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* delegate() const { return m_delegate; }

    QPoint contentOffset() const { return m_offset; }
    void setContentOffset(QPoint offset, bool animated = false);
    // Scrolls as little as needed so that rect (content coordinates) is visible.
    void scrollRectToVisible(const QRect& rect, bool animated);

    QSize contentSize() const { return m_contentSize; }
    void setContentSize(QSize size);

    QMargins contentInset() const { return m_inset; }
    void setContentInset(const QMargins& inset);

    QPoint minimumContentOffset() const;
    QPoint maximumContentOffset() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Lets the user drag vertically even when the content is not taller than the view.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    // Stops a drag or fling on multiples of the view's size.
    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool on) { m_paging = on; }

    void setBackground(const QBrush& brush);

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_anim.kind == Anim::User; }

signals:
    void didScroll();
    void willBeginDragging();
    // The finger lifts; emitted before the scroll view decides where to come to rest, so that a
    // listener may still change the insets.
    void willEndDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    // The content size, the insets or the view's size changed.
    void layoutChanged();

protected:
    // Called after the offset, the content size or the view's size changed; subclasses place
    // their content here.
    virtual void layoutSubviews() {}

    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // A tap (press and release without a drag) at pos, in this view's coordinates.
    virtual void tapped(QPoint pos) { (void)pos; }

private:
    friend class TouchRules;

    struct Anim {
        enum Kind { None, Programmatic, User } kind = None;
        enum Curve { EaseOut, Decay } curve = EaseOut;
        QPointF from, to, velocity; // velocity in points per ms (decay)
        qint64 duration = 0;        // ms (ease out)
        QElapsedTimer clock;
    };

    bool canScroll(Qt::Orientation o) const;
    // Whether a drag may move the content further along o, towards larger offsets when way is
    // positive: always for a view that rubber-bands, else until its end.
    bool hasRoom(Qt::Orientation o, int way) const;
    QPoint clamped(QPoint offset) const;
    void applyOffset(QPoint offset);
    void startAnimation(Anim::Kind kind, QPoint to, qint64 durationMs);
    void startDecay(QPointF velocity);
    void stopAnimation();
    void finishAnimation();
    void tick();
    QPoint pageTarget(QPointF velocity) const;

    // Driven by the touch rules.
    void touchBegan(bool caughtMoving);
    void dragBegan();
    void dragMoved(QPoint delta);
    void dragEnded(QPointF velocity);
    void touchEndedWithoutDrag();

    QWidget* m_content;
    ScrollViewDelegate* m_delegate = nullptr;
    QPoint m_offset;
    QSize m_contentSize;
    QMargins m_inset;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_paging = false;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_caughtMoving = false;
    bool m_tapAllowed = true;
    QPoint m_dragStartOffset;
    QPoint m_dragStartPage;
    QPoint m_pressPos;
    bool m_pressed = false;
    int m_wheelAccumulator = 0;
    Anim m_anim;
    QTimer m_timer;
};
