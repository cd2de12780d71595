#pragma once

#include "platform/views/ImageView.h"
#include "platform/views/TableViewCell.h"

#include <QLabel>

// A row of the personal centre's menu: an icon and a title in a 44-point row.
class RightCell : public TableViewCell {
    Q_OBJECT
public:
    explicit RightCell(QWidget* parent = nullptr);

    ImageView* signImageView() const { return m_signImageView; }
    QLabel* infoLabel() const { return m_infoLabel; }

private:
    ImageView* m_signImageView;
    QLabel* m_infoLabel;
};
