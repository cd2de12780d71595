#pragma once

#include "platform/views/TableViewCell.h"

class ImageView;
class QLabel;

// A row of the drop-down list: the item's text and, on the first three rows, a 12 x 12 icon.
class DZxialaListCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("Cell");

    DZxialaListCell(); // white by day, night grey at night
    void setItem(const QString& text, int row);

    QLabel* textLabel() const { return m_textLabel; }
    ImageView* iconView() const { return m_icon; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_textLabel;
    ImageView* m_icon;
};
