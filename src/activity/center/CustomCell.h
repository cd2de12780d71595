#pragma once

#include "platform/views/TableViewCell.h"

class ImageView;
class QLabel;

// One activity of the list, 170 pt high: its picture and below it its name.
class CustomCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kHeight = 170;

    explicit CustomCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

    ImageView* imageview() const { return m_imageview; }
    QLabel* titlename() const { return m_titlename; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageView* m_imageview;
    QLabel* m_titlename;
};
