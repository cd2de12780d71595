#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class Button;
class GestureLockView;

// Hears of the paths drawn over a GestureLockView. Every call is optional.
class GestureLockViewDelegate {
public:
    virtual ~GestureLockViewDelegate() = default;
    virtual void gestureLockViewDidBeginWithPasscode(GestureLockView* view,
                                                     const QString& passcode) {
        (void)view;
        (void)passcode;
    }
    virtual void gestureLockViewDidEndWithPasscode(GestureLockView* view, const QString& passcode) {
        (void)view;
        (void)passcode;
    }
    virtual void gestureLockViewDidCancelWithPasscode(GestureLockView* view,
                                                      const QString& passcode) {
        (void)view;
        (void)passcode;
    }
};

// A grid of nine nodes (tags 0 to 8, row by row from the top left) in rows of three, 60 x 60
// each, spread over the view's content insets. A finger drawn over it selects the nodes it
// passes and draws a line through them; on lifting, the delegate receives the passcode (the
// indexes in the order passed, joined by ",") and the view clears itself.
class GestureLockView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNodeCount = 9;
    static constexpr int kNodeSize = 60;

    explicit GestureLockView(QWidget* parent = nullptr);

    void setDelegate(GestureLockViewDelegate* delegate) { m_delegate = delegate; }
    GestureLockViewDelegate* delegate() const { return m_delegate; }

    void setNormalNodeImage(const QPixmap& image);
    void setSelectedNodeImage(const QPixmap& image);
    void setLineColor(const QColor& color);
    QColor lineColor() const { return m_lineColor; }
    void setLineWidth(double width);
    double lineWidth() const { return m_lineWidth; }
    void setContentInsets(const QMargins& insets);
    QMargins contentInsets() const { return m_insets; }

    QList<Button*> buttons() const { return m_buttons; }
    QList<Button*> selectedButtons() const { return m_selected; }
    // The passcode of the selected nodes.
    QString passcode() const;
    // The centre of node index in the view's coordinates.
    QPoint nodeCenter(int index) const;

protected:
    // Deselects every node and forgets the path.
    void clearSelection();
    // Adds the node to the path when it is not on it yet.
    void selectNode(Button* node);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutNodes();
    Button* nodeAt(QPointF pos) const;
    void refreshNode(Button* node);

    GestureLockViewDelegate* m_delegate = nullptr;
    QList<Button*> m_buttons;
    QList<Button*> m_selected;
    QPixmap m_normal;
    QPixmap m_selectedImage;
    QColor m_lineColor = QColor(255, 165, 0, 77);
    double m_lineWidth = 12;
    QMargins m_insets;
    QPointF m_finger;
    bool m_tracking = false;
};
