#pragma once

#include "platform/views/TableViewCell.h"

class Button;
class QLabel;

// One kept news item: its title, the time under it and a delete button at the right.
class FavoriteCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 65;

    explicit FavoriteCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    Button* deleteBtn() const { return m_deleteBtn; }

    // Text colours for the day or night background.
    void setNight(bool night);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_titleLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    Button* m_deleteBtn = nullptr;
};
