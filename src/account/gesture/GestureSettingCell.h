#pragma once

#include "platform/views/TableViewCell.h"

#include <QPointer>

class QLabel;

// A row of the gesture settings: a title on the left and an accessory view on the right.
class GestureSettingCell : public TableViewCell {
    Q_OBJECT
public:
    explicit GestureSettingCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_textLabel; }
    // The cell takes the view; a new one replaces (and deletes) the old.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessory; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutAccessory();

    QLabel* m_textLabel;
    QPointer<QWidget> m_accessory;
};
