/*
 * Tracks one finger drag across a grid of node buttons laid out three to a row, and turns the
 * nodes it passes into a passcode. The view takes the mouse events itself; the node buttons only
 * display state, their background switched by refreshNode. m_selected keeps the touched nodes in
 * order, each once, and feeds both passcode() and the line that paintEvent draws. Press clears and
 * starts tracking, and move and release add nodes. Release then reports the code to the delegate
 * and clears the selection.
 */
#include "platform/views/GestureLockView.h"

#include "platform/views/Button.h"
#include "platform/views/Tags.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

GestureLockView::GestureLockView(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < kNodeCount; ++i) {
        auto* node = new Button(this);
        // A node's tag is its grid index, which passcode() reports.
        Tags::setTag(node, i);
        node->setObjectName(QStringLiteral("gestureNode%1").arg(i));
        // The view tracks the finger; the nodes only show their state.
        node->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_buttons << node;
    }
    layoutNodes();
}

void GestureLockView::setNormalNodeImage(const QPixmap& image) {
    m_normal = image;
    for (Button* node : m_buttons)
        refreshNode(node);
}

void GestureLockView::setSelectedNodeImage(const QPixmap& image) {
    m_selectedImage = image;
    for (Button* node : m_buttons)
        refreshNode(node);
}

void GestureLockView::setLineColor(const QColor& color) {
    m_lineColor = color;
    update();
}

void GestureLockView::setLineWidth(double width) {
    m_lineWidth = width;
    update();
}

void GestureLockView::setContentInsets(const QMargins& insets) {
    m_insets = insets;
    layoutNodes();
}

// Joins the selected nodes' tags in the order they were touched, e.g. "0,4,8"; the result is empty
// when nothing is selected.
QString GestureLockView::passcode() const {
    QStringList parts;
    for (Button* node : m_selected)
        parts << QString::number(Tags::tag(node));
    return parts.join(QLatin1Char(','));
}

QPoint GestureLockView::nodeCenter(int index) const {
    // An out-of-range index gives a null point.
    if (index < 0 || index >= m_buttons.size())
        return {};
    return m_buttons.at(index)->geometry().center();
}

void GestureLockView::clearSelection() {
    for (Button* node : std::as_const(m_selected)) {
        node->setSelected(false);
        refreshNode(node);
    }
    m_selected.clear();
    m_tracking = false;
    update();
}

void GestureLockView::selectNode(Button* node) {
    // Null, when the finger is between nodes, and an already selected node are ignored, so each
    // node counts once per drag.
    if (!node || m_selected.contains(node))
        return;
    node->setSelected(true);
    refreshNode(node);
    m_selected << node;
    update();
}

void GestureLockView::refreshNode(Button* node) {
    // Falls back to the normal image when no selected image is set.
    node->setBackgroundImage(node->isSelected() && !m_selectedImage.isNull() ? m_selectedImage
                                                                             : m_normal);
}

void GestureLockView::layoutNodes() {
    const QRect content = rect().marginsRemoved(m_insets);
    // The free space in each direction is split into two gaps: content 300 wide with nodes 60 wide
    // gives gapX = 60, placing the columns at 0, 120 and 240 from the content's left.
    const double gapX = (content.width() - 3.0 * kNodeSize) / 2;
    const double gapY = (content.height() - 3.0 * kNodeSize) / 2;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int row = i / 3;
        const int column = i % 3;
        const double x = content.left() + column * (kNodeSize + gapX);
        const double y = content.top() + row * (kNodeSize + gapY);
        m_buttons.at(i)->setGeometry(qRound(x), qRound(y), kNodeSize, kNodeSize);
    }
}

Button* GestureLockView::nodeAt(QPointF pos) const {
    for (Button* node : m_buttons)
        if (node->geometry().contains(pos.toPoint()))
            return node;
    return nullptr;
}

// Nodes are laid out again so they stay spread across the new frame.
void GestureLockView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutNodes();
}

void GestureLockView::mousePressEvent(QMouseEvent* event) {
    clearSelection();
    m_tracking = true;
    m_finger = event->position();
    selectNode(nodeAt(event->position()));
    // The delegate hears the start with whatever node lay under the press, so the code may be
    // empty.
    if (m_delegate)
        m_delegate->gestureLockViewDidBeginWithPasscode(this, passcode());
    event->accept();
}

void GestureLockView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tracking)
        return;
    m_finger = event->position();
    selectNode(nodeAt(event->position()));
    update();
}

void GestureLockView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tracking)
        return;
    m_finger = event->position();
    selectNode(nodeAt(event->position()));
    // The code is read before clearSelection empties m_selected.
    const QString code = passcode();
    m_tracking = false;
    clearSelection();
    if (!m_delegate)
        return;
    // A lift that passed no node is no path.
    if (code.isEmpty())
        m_delegate->gestureLockViewDidCancelWithPasscode(this, code);
    else
        m_delegate->gestureLockViewDidEndWithPasscode(this, code);
}

void GestureLockView::paintEvent(QPaintEvent*) {
    // With nothing selected nothing is drawn, not even a line to the finger.
    if (m_selected.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_lineColor, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path(m_selected.first()->geometry().center());
    for (int i = 1; i < m_selected.size(); ++i)
        path.lineTo(m_selected.at(i)->geometry().center());
    // While the finger is dragging, the line runs on from the last node to the finger.
    if (m_tracking)
        path.lineTo(m_finger);
    p.drawPath(path);
}
