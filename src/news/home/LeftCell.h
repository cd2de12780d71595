#pragma once

#include "platform/views/TableViewCell.h"

class ImageView;
class QLabel;

// A row of the drawer's menu: a second-level channel's name, with an icon and a line above and
// below that the menu leaves empty.
class LeftCell : public TableViewCell {
    Q_OBJECT
public:
    explicit LeftCell(const QString& reuseIdentifier = QStringLiteral("LeftCell"),
                      QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_titleLabel; }
    ImageView* iconImageView() const { return m_iconImageView; }
    ImageView* topImageView() const { return m_topImageView; }
    ImageView* footImageView() const { return m_footImageView; }

private:
    QLabel* m_titleLabel;
    ImageView* m_iconImageView;
    ImageView* m_topImageView;
    ImageView* m_footImageView;
};
