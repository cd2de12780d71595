#pragma once

#include "platform/views/TableViewCell.h"

class QLabel;

// One row of the region list: the region's title centred on white by day, grey at night.
class LimitRegionCell : public TableViewCell {
    Q_OBJECT
public:
    LimitRegionCell(const QString& title, bool night, QWidget* parent = nullptr);

    QString title() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_title;
};
