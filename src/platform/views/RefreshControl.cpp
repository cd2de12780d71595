/*
 * Runs the pull-to-refresh states from the scroll view's signals: each scroll re-places the
 * control and, during a drag, picks Idle or Pulling by comparing the pulled distance with kHeight.
 * A drag ending in Pulling switches to Refreshing, grows the inset by insetWhileRefreshing and
 * queues the action. endRefreshing takes back the inset it added and, if the offset then lies
 * outside the allowed range, animates it back inside. Subclasses supply where the control sits,
 * how far it is pulled and which inset edge changes.
 */
#include "platform/views/RefreshControl.h"

#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

RefreshControl::RefreshControl(ScrollView* scrollView, std::function<void()> action)
    : QWidget(scrollView), m_scrollView(scrollView), m_action(std::move(action)),
      m_label(new Label(this)) {
    m_label->setObjectName(QStringLiteral("stateLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont f = m_label->font();
    f.setPixelSize(13);
    m_label->setFont(f);
    m_label->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90)"));
    m_spin.setInterval(80);
    // Each 80 ms tick moves the brightest spoke one place; the timer runs only while Refreshing.
    connect(&m_spin, &QTimer::timeout, this, [this] {
        ++m_spinStep;
        update();
    });
    connect(scrollView, &ScrollView::didScroll, this, &RefreshControl::scrolled);
    connect(scrollView, &ScrollView::willEndDragging, this, &RefreshControl::released);
    // layoutChanged comes with content size, inset and view size changes, so the control follows
    // edges that move without any scroll.
    connect(scrollView, &ScrollView::layoutChanged, this, [this] { place(); });
}

QString RefreshControl::text() const {
    return m_titles.value(m_state);
}

void RefreshControl::setTitle(const QString& title, State state) {
    m_titles[state] = title;
    if (state == m_state)
        m_label->setText(title);
}

void RefreshControl::setState(State state) {
    // Returns early only when both the state and the shown text already match.
    if (state == m_state && m_label->text() == text())
        return;
    m_state = state;
    m_label->setText(text());
    if (state == State::Refreshing)
        m_spin.start();
    else
        m_spin.stop();
    update();
}

void RefreshControl::scrolled() {
    place();
    // While hidden or refreshing, scrolling only re-places the control.
    if (!m_scrollView || isHidden() || isRefreshing())
        return;
    if (m_scrollView->isDragging())
        setState(pulledDistance() >= kHeight ? State::Pulling : State::Idle);
    else if (m_state == State::Pulling)
        setState(State::Idle);
}

void RefreshControl::released() {
    if (!m_scrollView || isHidden() || m_state != State::Pulling)
        return;
    setState(State::Refreshing);
    // The inset grows before the scroll view settles, so that it rests with the control in view.
    m_insetAdded = insetWhileRefreshing();
    changeInset(m_insetAdded);
    // Queued to the next event loop pass, and skipped if endRefreshing ran first.
    QTimer::singleShot(0, this, [this] {
        if (m_action && isRefreshing())
            m_action();
    });
}

void RefreshControl::beginRefreshing() {
    if (!m_scrollView || isRefreshing())
        return;
    // Pulling is the state released() needs before it starts refreshing.
    setState(State::Pulling);
    const bool dragging = m_scrollView->isDragging();
    released();
    // During a drag the offset is left to the finger; otherwise the view scrolls to show the
    // control.
    if (!dragging) {
        const QPoint o = m_scrollView->contentOffset();
        // Bring the control into view at the edge it belongs to.
        const int y = pullsDown() ? m_scrollView->minimumContentOffset().y()
                                  : m_scrollView->maximumContentOffset().y();
        m_scrollView->setContentOffset({o.x(), y}, true);
    }
}

void RefreshControl::endRefreshing() {
    if (!isRefreshing())
        return;
    setState(State::Idle);
    if (m_insetAdded && m_scrollView) {
        const int added = m_insetAdded;
        // Cleared before the inset changes, because the change re-places the control through
        // layoutChanged and place may read addedInset.
        m_insetAdded = 0;
        changeInset(-added);
        if (!m_scrollView->isDragging()) {
            const QPoint o = m_scrollView->contentOffset();
            const QPoint min = m_scrollView->minimumContentOffset();
            const QPoint max = m_scrollView->maximumContentOffset();
            // Example: a 54-point top inset removed with no inset of the view's own leaves y = -54
            // below the minimum 0, so the view animates to 0.
            const QPoint rest(std::clamp(o.x(), min.x(), max.x()),
                              std::clamp(o.y(), min.y(), max.y()));
            if (rest != o)
                m_scrollView->setContentOffset(rest, true);
        }
    }
    m_insetAdded = 0;
}

void RefreshControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_label->setGeometry(rect());
}

void RefreshControl::paintEvent(QPaintEvent* event) {
    (void)event;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int textWidth = m_label->fontMetrics().horizontalAdvance(m_label->text());
    // The indicator sits 24 points left of the centred label's text, at mid height.
    const QPointF c(width() / 2.0 - textWidth / 2.0 - 24, height() / 2.0);
    if (m_state == State::Refreshing) {
        // Twelve spokes, the brightest one turning.
        for (int i = 0; i < 12; ++i) {
            QColor col(90, 90, 90);
            // Alpha runs from 0.15 to 1.0 over the twelve spokes; adding m_spinStep moves full
            // alpha one spoke on each tick.
            col.setAlphaF(0.15 + 0.85 * double((i + m_spinStep) % 12) / 11.0);
            p.save();
            p.translate(c);
            p.rotate(30.0 * i);
            p.setPen(QPen(col, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, 5), QPointF(0, 9));
            p.restore();
        }
        return;
    }
    // An arrow pointing the way to pull, turned over once releasing would start.
    bool down = pullsDown();
    if (m_state == State::Pulling)
        down = !down;
    p.save();
    p.translate(c);
    // The arrow is drawn pointing down and turned half a turn to point up.
    if (!down)
        p.rotate(180);
    p.setPen(QPen(QColor(90, 90, 90), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(0, -10), QPointF(0, 10));
    QPainterPath head;
    head.moveTo(-5, 5);
    head.lineTo(0, 10);
    head.lineTo(5, 5);
    p.drawPath(head);
    p.restore();
}
