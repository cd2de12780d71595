/*
 * Scrolls by moving a single content widget to minus the offset; insets widen the allowed offset
 * range. Touch input arrives as touchBegan, dragBegan, dragMoved and dragEnded, wheel input
 * through wheelEvent, and every offset change goes through applyOffset, which lays out, emits
 * didScroll and tells the delegate. A 16 ms timer drives one animation at a time: an ease-out to a
 * target for snaps, pages and animated scrolls, or an exponential decay for flings. Only user
 * animations end with didEndDecelerating, and each animation is reported once to ActivityMonitor
 * as started and once as finished.
 */
#include "platform/views/ScrollView.h"

#include "platform/screens/AppEvents.h"
#include "platform/views/TouchRules.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr int kFrameMs = 16;
constexpr qint64 kSnapMs = 300;    // bounce back, page snap, animated programmatic scroll
constexpr double kDecay = 0.005;   // per ms: the fling keeps e^(-kDecay t) of its speed
constexpr double kMinSpeed = 0.02; // points per ms below which a fling is at rest
constexpr double kPageFling = 0.3; // points per ms that turn a page whatever the distance
constexpr int kWheelStep = 120;    // one notch of angle delta

// Picks one coordinate, so the same code serves both axes.
double axis(QPointF p, Qt::Orientation o) {
    return o == Qt::Horizontal ? p.x() : p.y();
}
} // namespace

ScrollView::ScrollView(QWidget* parent) : QWidget(parent), m_content(new QWidget(this)) {
    TouchRules::ensureInstalled();
    m_content->setObjectName(QStringLiteral("contentView"));
    m_timer.setInterval(kFrameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScrollView::tick);
}

ScrollView::~ScrollView() {
    // A still-running animation is reported finished here, so every reported start has its finish.
    if (m_anim.kind != Anim::None)
        ActivityMonitor::animationFinished();
}

void ScrollView::setContentOffset(QPoint offset, bool animated) {
    if (animated) {
        // Animated targets are used as given, without clamping.
        startAnimation(Anim::Programmatic, offset, kSnapMs);
        return;
    }
    // Stopping first keeps a running animation from pulling the view off the new offset on its
    // next tick.
    stopAnimation();
    applyOffset(offset);
}

void ScrollView::scrollRectToVisible(const QRect& rect, bool animated) {
    QPoint o = m_offset;
    const QRect view(m_offset, size());
    // Example: a 100-wide view at x 0 and a rect from 150 to 179 give x = 80; the left edge is
    // checked second, so a rect wider than the view shows its left part.
    if (rect.right() > view.right())
        o.setX(rect.right() - width() + 1);
    if (rect.left() < o.x())
        o.setX(rect.left());
    if (rect.bottom() > view.bottom())
        o.setY(rect.bottom() - height() + 1);
    if (rect.top() < o.y())
        o.setY(rect.top());
    o = clamped(o);
    if (o != m_offset)
        setContentOffset(o, animated);
}

void ScrollView::setContentSize(QSize size) {
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    // One view size beyond the larger of content and view: 300 x 1000 content in a 320 x 480 view
    // gives a 640 x 1480 content widget.
    m_content->resize(std::max(size.width(), width()) + width(),
                      std::max(size.height(), height()) + height());
    layoutSubviews();
    emit layoutChanged();
}

void ScrollView::setContentInset(const QMargins& inset) {
    if (inset == m_inset)
        return;
    m_inset = inset;
    // The offset is not moved here; callers clamp or animate it back themselves.
    emit layoutChanged();
}

QPoint ScrollView::minimumContentOffset() const {
    return {-m_inset.left(), -m_inset.top()};
}

QPoint ScrollView::maximumContentOffset() const {
    const QPoint min = minimumContentOffset();
    // Example: 1000 points of content, a bottom inset of 54 and a 480-point view give a maximum y
    // of 574; content shorter than the view gives the minimum.
    return {std::max(min.x(), m_contentSize.width() + m_inset.right() - width()),
            std::max(min.y(), m_contentSize.height() + m_inset.bottom() - height())};
}

void ScrollView::setScrollEnabled(bool enabled) {
    m_scrollEnabled = enabled;
}

void ScrollView::setBackground(const QBrush& brush) {
    QPalette p = palette();
    p.setBrush(QPalette::Window, brush);
    setPalette(p);
    setAutoFillBackground(true);
}

bool ScrollView::canScroll(Qt::Orientation o) const {
    if (!m_scrollEnabled || !isEnabled())
        return false;
    const QPoint min = minimumContentOffset();
    const QPoint max = maximumContentOffset();
    if (o == Qt::Horizontal)
        return max.x() > min.x();
    // With alwaysBounceVertical and bouncing on, vertical scrolling is allowed even when the
    // content fits.
    return max.y() > min.y() || (m_alwaysBounceVertical && m_bounces);
}

bool ScrollView::hasRoom(Qt::Orientation o, int way) const {
    if (!canScroll(o))
        return false;
    // With bouncing, any scrollable axis has room even at its edge, since the drag can overscroll.
    if (m_bounces)
        return true;
    const double at = axis(m_offset, o);
    return way > 0 ? at < axis(maximumContentOffset(), o) : at > axis(minimumContentOffset(), o);
}

QPoint ScrollView::clamped(QPoint offset) const {
    const QPoint min = minimumContentOffset();
    const QPoint max = maximumContentOffset();
    return {std::clamp(offset.x(), min.x(), max.x()), std::clamp(offset.y(), min.y(), max.y())};
}

void ScrollView::applyOffset(QPoint offset) {
    if (offset == m_offset)
        return;
    m_offset = offset;
    // Offset (0, 120) puts the content's top 120 points above the view's top.
    m_content->move(-offset.x(), -offset.y());
    // A didScroll handler may delete this view; the guard keeps the delegate call off a dead
    // object.
    QPointer<ScrollView> alive(this);
    layoutSubviews();
    emit didScroll();
    if (alive && m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void ScrollView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_content->resize(std::max(m_contentSize.width(), width()) + width(),
                      std::max(m_contentSize.height(), height()) + height());
    layoutSubviews();
    emit layoutChanged();
}

// Animations ----------------------------------------------------------------------------------

void ScrollView::startAnimation(Anim::Kind kind, QPoint to, qint64 durationMs) {
    // Only the change from idle is reported, so replacing a running animation does not count
    // twice.
    if (m_anim.kind == Anim::None)
        ActivityMonitor::animationStarted();
    m_anim.kind = kind;
    m_anim.curve = Anim::EaseOut;
    m_anim.from = m_offset;
    m_anim.to = to;
    m_anim.duration = durationMs;
    m_anim.clock.start();
    m_timer.start();
}

void ScrollView::startDecay(QPointF velocity) {
    if (m_anim.kind == Anim::None)
        ActivityMonitor::animationStarted();
    m_anim.kind = Anim::User;
    m_anim.curve = Anim::Decay;
    m_anim.from = m_offset;
    m_anim.velocity = velocity;
    m_anim.clock.start();
    m_timer.start();
}

void ScrollView::stopAnimation() {
    if (m_anim.kind == Anim::None)
        return;
    m_anim.kind = Anim::None;
    m_timer.stop();
    ActivityMonitor::animationFinished();
}

void ScrollView::finishAnimation() {
    const bool user = m_anim.kind == Anim::User;
    stopAnimation();
    if (!user)
        return;
    QPointer<ScrollView> alive(this);
    emit didEndDecelerating();
    if (alive && m_delegate)
        m_delegate->scrollViewDidEndDecelerating(this);
}

void ScrollView::tick() {
    if (m_anim.kind == Anim::None) {
        m_timer.stop();
        return;
    }
    const double t = double(m_anim.clock.elapsed());
    QPointer<ScrollView> alive(this);
    if (m_anim.curve == Anim::EaseOut) {
        // A zero duration jumps straight to the target.
        const double u = m_anim.duration > 0 ? std::min(1.0, t / double(m_anim.duration)) : 1.0;
        // Cubic ease-out: at half the time, u = 0.5, the view has covered 1 - 0.125 = 87.5% of the
        // way.
        const double e = 1.0 - std::pow(1.0 - u, 3);
        applyOffset((m_anim.from + (m_anim.to - m_anim.from) * e).toPoint());
        if (alive && u >= 1.0)
            finishAnimation();
        return;
    }
    // Decay: position from + v (1 - e^(-kt)) / k, stopped at the edges.
    const double f = std::exp(-kDecay * t);
    QPointF p = m_anim.from + m_anim.velocity * ((1.0 - f) / kDecay);
    const QPoint min = minimumContentOffset();
    const QPoint max = maximumContentOffset();
    bool atEdge = false;
    for (auto o : {Qt::Horizontal, Qt::Vertical}) {
        const double lo = axis(min, o), hi = axis(max, o);
        double& c = o == Qt::Horizontal ? p.rx() : p.ry();
        const double v = axis(m_anim.velocity, o);
        // Reaching an edge in the fling's direction clamps that axis and ends the whole fling,
        // without bouncing.
        if ((c < lo && v < 0) || (c > hi && v > 0)) {
            c = std::clamp(c, lo, hi);
            atEdge = true;
        }
    }
    const QPointF v = m_anim.velocity * f;
    applyOffset(p.toPoint());
    // The fling ends once the speed on both axes is below kMinSpeed.
    if (alive && (atEdge || (std::abs(v.x()) < kMinSpeed && std::abs(v.y()) < kMinSpeed)))
        finishAnimation();
}

QPoint ScrollView::pageTarget(QPointF velocity) const {
    QPoint target = m_offset;
    const QPoint max = maximumContentOffset();
    const QPoint min = minimumContentOffset();
    for (auto o : {Qt::Horizontal, Qt::Vertical}) {
        const int size = o == Qt::Horizontal ? width() : height();
        // Axes without room to scroll keep their offset.
        if (size <= 0 || axis(max, o) <= axis(min, o))
            continue;
        const double current = axis(m_offset, o) / size;
        const int start = int(axis(m_dragStartPage, o));
        const double v = axis(velocity, o);
        int page;
        // Example: width 320 and offset 400 (page 1.25) give page 2 at 0.5 points per ms, page 1
        // at -0.5, and the nearest page, 1, when slower.
        if (v > kPageFling)
            page = int(std::floor(current)) + 1;
        else if (v < -kPageFling)
            page = int(std::ceil(current)) - 1;
        else
            page = int(std::lround(current));
        // At most one page from where the drag started, however fast the fling.
        page = std::clamp(page, start - 1, start + 1);
        // Clamped to the offset range, so the last page may be shorter than the view.
        const int value = std::clamp(page * size, int(axis(min, o)), int(axis(max, o)));
        (o == Qt::Horizontal ? target.rx() : target.ry()) = value;
    }
    return target;
}

// Touches ---------------------------------------------------------------------------------------

void ScrollView::touchBegan(bool caughtMoving) {
    m_tracking = true;
    // m_tapAllowed is what mouseReleaseEvent checks before reporting a tap.
    m_tapAllowed = !caughtMoving;
    m_caughtMoving = isDecelerating();
    // When isDecelerating() holds, the touch stops the animation where it is.
    if (m_caughtMoving)
        stopAnimation();
}

void ScrollView::touchEndedWithoutDrag() {
    m_tracking = false;
    if (!m_caughtMoving)
        return;
    m_caughtMoving = false;
    // A fling stopped by a touch still comes to rest on a page and inside the content.
    const QPoint target = m_paging ? pageTarget({}) : clamped(m_offset);
    // With zero velocity pageTarget picks the nearest page, within one page of the last drag's
    // start.
    if (target != m_offset)
        startAnimation(Anim::User, target, kSnapMs);
}

void ScrollView::dragBegan() {
    stopAnimation();
    m_tracking = true;
    m_dragging = true;
    m_caughtMoving = false;
    m_dragStartOffset = m_offset;
    // max(1, ...) keeps a zero-sized view from dividing by zero.
    const int w = std::max(1, width()), h = std::max(1, height());
    // Example: x = 700 in a 320-wide view rounds to page 2.
    m_dragStartPage = {int(std::lround(double(m_offset.x()) / w)),
                       int(std::lround(double(m_offset.y()) / h))};
    QPointer<ScrollView> alive(this);
    emit willBeginDragging();
    if (alive && m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
}

void ScrollView::dragMoved(QPoint delta) {
    if (!m_dragging)
        return;
    const QPoint min = minimumContentOffset();
    const QPoint max = maximumContentOffset();
    QPoint next = m_offset;
    for (auto o : {Qt::Horizontal, Qt::Vertical}) {
        if (!canScroll(o))
            continue;
        // Each move places the content from the drag's starting offset plus the total delta.
        double c = axis(m_dragStartOffset, o) + axis(delta, o);
        const double lo = axis(min, o), hi = axis(max, o);
        // Past an edge the content follows the finger at half speed, or not at all.
        if (c < lo)
            c = m_bounces ? lo - (lo - c) / 2 : lo;
        else if (c > hi)
            c = m_bounces ? hi + (c - hi) / 2 : hi;
        (o == Qt::Horizontal ? next.rx() : next.ry()) = int(std::lround(c));
    }
    applyOffset(next);
}

void ScrollView::dragEnded(QPointF velocity) {
    if (!m_dragging)
        return;
    m_dragging = false;
    m_tracking = false;
    QPointer<ScrollView> alive(this);
    emit willEndDragging();
    // A willEndDragging handler may have deleted the view.
    if (!alive)
        return;
    QPoint target = m_offset;
    bool decay = false;
    if (m_paging) {
        target = pageTarget(velocity);
    } else if (clamped(m_offset) != m_offset) {
        target = clamped(m_offset);
    } else {
        if (!canScroll(Qt::Horizontal))
            velocity.setX(0);
        if (!canScroll(Qt::Vertical))
            velocity.setY(0);
        // A fling needs at least 0.1 points per ms on a scrollable axis; slower releases stop
        // where they are.
        decay = std::abs(velocity.x()) >= kMinSpeed * 5 || std::abs(velocity.y()) >= kMinSpeed * 5;
    }
    // True whenever any animation follows, including a snap back or a page snap.
    const bool willDecelerate = decay || target != m_offset;
    emit didEndDragging(willDecelerate);
    if (alive && m_delegate)
        m_delegate->scrollViewDidEndDragging(this, willDecelerate);
    // A didEndDragging handler may have deleted the view.
    if (!alive)
        return;
    if (decay)
        startDecay(velocity);
    else if (target != m_offset)
        startAnimation(Anim::User, target, kSnapMs);
}

// Mouse and wheel --------------------------------------------------------------------------------

void ScrollView::mousePressEvent(QMouseEvent* event) {
    // Presses that no child took end here, so that a tap on the content can be recognised.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
    event->accept();
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = m_pressed;
    m_pressed = false;
    event->accept();
    if (!wasPressed || !m_tapAllowed || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // A tap needs the release within the tap slop of the press and a touch that allowed taps.
    if ((pos - m_pressPos).manhattanLength() < TouchRules::tapSlop())
        tapped(pos);
}

void ScrollView::wheelEvent(QWheelEvent* event) {
    QPoint delta = event->pixelDelta();
    // Pixel deltas are used when the event has them, angle deltas otherwise.
    const bool pixels = !delta.isNull();
    if (!pixels)
        delta = event->angleDelta();
    Qt::Orientation o;
    // Vertical is preferred when an event has both directions.
    if (delta.y() != 0 && canScroll(Qt::Vertical))
        o = Qt::Vertical;
    else if (delta.x() != 0 && canScroll(Qt::Horizontal))
        o = Qt::Horizontal;
    else {
        event->ignore(); // an outer scroll view may take it
        return;
    }
    event->accept();
    const int d = int(axis(delta, o));
    if (m_paging) {
        // One notch turns one page; the page that comes to rest is reported as after a fling.
        m_wheelAccumulator += d;
        // Small deltas collect until they make a whole notch; three deltas of 40 turn one page.
        if (std::abs(m_wheelAccumulator) < kWheelStep)
            return;
        // A positive delta steps back one page, a negative one forward.
        const int step = m_wheelAccumulator > 0 ? -1 : 1;
        m_wheelAccumulator = 0;
        // Notches during a page animation count from its target, so two quick notches turn two
        // pages.
        const QPoint base = m_anim.kind != Anim::None ? m_anim.to.toPoint() : m_offset;
        stopAnimation();
        m_dragStartPage = {int(std::lround(double(base.x()) / std::max(1, width()))),
                           int(std::lround(double(base.y()) / std::max(1, height())))};
        QPoint target = base;
        if (o == Qt::Horizontal)
            target.setX((m_dragStartPage.x() + step) * width());
        else
            target.setY((m_dragStartPage.y() + step) * height());
        target = clamped(target);
        if (target != m_offset)
            startAnimation(Anim::User, target, kSnapMs);
        return;
    }
    stopAnimation();
    const int px = pixels ? d : d / 2; // 120 per notch: 60 points
    QPoint next = m_offset;
    if (o == Qt::Horizontal)
        next.rx() -= px;
    else
        next.ry() -= px;
    // Wheel scrolling is clamped, so it never overshoots an edge.
    applyOffset(clamped(next));
}
