/*
 * A fixed-height strip whose button toggles a TableView below it, for which the list is data
 * source and delegate with one row per m_tableArray entry. The table is a child only while open;
 * opening reloads it and animates both heights in one group kept in m_opening so a close can stop
 * it, while closing and selecting set the heights back at once. Selecting calls the delegate,
 * fills the text targets and detaches the table through a queued call.
 */
#include "core/ui/DZxialaList.h"

#include "core/ui/DZxialaListCell.h"
#include "platform/screens/AppEvents.h"
#include "platform/services/Bundle.h"
#include "platform/services/Log.h"
#include "platform/views/Button.h"
#include "platform/views/Fonts.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {
// The list's 1-point grey border, drawn over its rows.
class Border : public QWidget {
public:
    explicit Border(QWidget* parent) : QWidget(parent) {
        // Transparent to the mouse so taps reach the rows under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) {
            // Resize follows the table's size; ChildAdded raises the border above rows added
            // later.
            setGeometry(parentWidget()->rect());
            raise();
        }
        // Returns false so the table still gets every event.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
        // Shrunk by one so the right and bottom edges fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};
} // namespace

DZxialaList::DZxialaList(const QRectF& frame, QWidget* parent)
    : QWidget(parent), m_listBut(new Button(this)) {
    setGeometry(QRectF(frame.x(), frame.y(), frame.width(), kStripHeight).toRect());

    m_listBut->setGeometry(30, 0, 70, 30);
    m_listBut->setImage(Bundle::image(QStringLiteral("右侧列表a")));
    m_listBut->setFont(Fonts::system(14));
    connect(m_listBut, &Button::clicked, this, [this] { btnClick(); });

    m_dropTableView = new TableView;
    // Starts at height 0 and with no parent; btnClick parents and grows it.
    m_dropTableView->setGeometry(0, kStripHeight, width(), 0);
    m_dropTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_dropTableView->setBounces(false);
    m_dropTableView->setDataSource(this);
    m_dropTableView->setDelegate(this);
    new Border(m_dropTableView);
    m_dropTableView->hide();
}

DZxialaList::~DZxialaList() {
    // Out of the view while closed, so not deleted with it.
    if (m_dropTableView && m_dropTableView->parent() != this)
        delete m_dropTableView.data();
}

void DZxialaList::setHeight(QWidget* view, double height) {
    view->setGeometry(view->x(), view->y(), view->width(), int(height));
}

void DZxialaList::stopOpening() {
    // A close while opening must not be undone by the rest of the opening.
    if (m_opening)
        m_opening->stop();
}

void DZxialaList::btnClick() {
    // Example: four items give 120 for the table and, with the 30-point strip, 150 for the list.
    m_tabheight = m_tableArray.size() * kRowHeight;
    TableView* table = m_dropTableView;
    if (m_showList) {
        stopOpening();
        setHeight(table, 0);
        table->setParent(nullptr);
        setHeight(this, kStripHeight);
        m_showList = false;
        return;
    }
    m_showList = true;
    table->setParent(this);
    table->reloadData();
    raise();
    table->show();
    stopOpening();
    auto* group = new QParallelAnimationGroup(this);
    m_opening = group;
    // Only heights change: each animation ends at the view's current position and width.
    for (auto [view, height] : {std::pair<QWidget*, double>{this, m_tabheight + kStripHeight},
                                std::pair<QWidget*, double>{table, m_tabheight}}) {
        auto* a = new QPropertyAnimation(view, "geometry", group);
        a->setDuration(kAnimationMs);
        a->setEndValue(QRect(view->x(), view->y(), view->width(), int(height)));
        group->addAnimation(a);
    }
    ActivityMonitor::track(group);
    // DeleteWhenStopped frees the group when it ends or is stopped, and the QPointer m_opening
    // then reads null.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

int DZxialaList::numberOfRowsInSection(TableView*, int) {
    qCDebug(lcDiag, "--%d", int(m_tableArray.size()));
    return int(m_tableArray.size());
}

TableViewCell* DZxialaList::cellForRowAtIndexPath(TableView* tableView,
                                                  const IndexPath& indexPath) {
    auto* cell = qobject_cast<DZxialaListCell*>(
        tableView->dequeueReusableCellWithIdentifier(DZxialaListCell::kIdentifier));
    if (!cell)
        cell = new DZxialaListCell;
    // value() gives an empty string for a row outside the list.
    cell->setItem(m_tableArray.value(indexPath.row), indexPath.row);
    return cell;
}

qreal DZxialaList::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

void DZxialaList::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= m_tableArray.size())
        return;
    const QString item = m_tableArray.at(indexPath.row);
    // The delegate may delete the list.
    QPointer<DZxialaList> self(this);
    if (m_delegate)
        m_delegate->toBackSelectedItem(item);
    if (!self)
        return;
    m_showList = false;
    stopOpening();
    TableView* table = m_dropTableView;
    // Hidden at once; the reparenting waits for the queued call below.
    table->hide();
    setHeight(this, kStripHeight);
    setHeight(table, 0);
    if (m_textField)
        m_textField->setText(item);
    if (m_lbtext)
        m_lbtext->setText(item);
    // Not from inside the table's own tap handling: the table goes out of the view afterwards.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Both are checked again, since the list may have been reopened or the table deleted
            // before this runs.
            if (!m_showList && m_dropTableView)
                m_dropTableView->setParent(nullptr);
        },
        Qt::QueuedConnection);
}
