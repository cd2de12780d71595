#pragma once

#include "platform/views/TableViewCell.h"

class QLabel;

// A choice of the font-size overlay: its preview text at its own size.
class FontChoiceCell : public TableViewCell {
    Q_OBJECT
public:
    FontChoiceCell(const QString& text, double fontSize, QWidget* parent = nullptr);
    QLabel* textLabel() const { return m_textLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_textLabel;
};
