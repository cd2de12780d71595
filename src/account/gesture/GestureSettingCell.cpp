/*
 * Lays out a settings row: the title label fills the left and the owned accessory view sits at the
 * right, and both are placed again on every resize or accessory change.
 */
#include "account/gesture/GestureSettingCell.h"

#include "platform/views/Fonts.h"
#include "platform/views/Label.h"

#include <QLabel>

GestureSettingCell::GestureSettingCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent), m_textLabel(new Label(contentView())) {
    m_textLabel->setFont(Fonts::system(17));
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
}

void GestureSettingCell::setAccessoryView(QWidget* view) {
    // Setting the same view again returns early, so a view that is being kept is not deleted.
    if (m_accessory == view)
        return;
    delete m_accessory.data();
    m_accessory = view;
    if (view) {
        view->setParent(contentView());
        view->show();
    }
    layoutAccessory();
}

void GestureSettingCell::resizeEvent(QResizeEvent* event) {
    TableViewCell::resizeEvent(event);
    layoutAccessory();
}

void GestureSettingCell::layoutAccessory() {
    const QRect r = contentView()->rect();
    // Keeps 15 px on each side and 10 px between accessory and label. In a 320 px cell with a 20
    // px accessory, the accessory goes to x 285 and the label spans 15 to 275, 260 px wide.
    // std::max stops a negative width in a narrow cell.
    int right = r.width() - 15;
    if (m_accessory) {
        const QSize s = m_accessory->size();
        m_accessory->move(right - s.width(), (r.height() - s.height()) / 2);
        right -= s.width() + 10;
    }
    m_textLabel->setGeometry(15, 0, std::max(0, right - 15), r.height());
}
