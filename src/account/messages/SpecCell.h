#pragma once

#include "platform/views/TableViewCell.h"

#include <QVariantMap>

class AttributedLabel;
class Button;
class QLabel;

// A comment row with a delete button. No screen shows it.
class SpecCell : public TableViewCell {
    Q_OBJECT
public:
    explicit SpecCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // Fills a comment row (only when isComment); num is not read.
    void initWithData(const QVariantMap& data, bool isComment, int num);

    AttributedLabel* contentLabel() const { return m_contentLabel; }
    QLabel* titelLabel() const { return m_titelLabel; }
    QLabel* dateLabel() const { return m_dateLabel; }
    Button* deleteBtn() const { return m_deleteBtn; }

private:
    AttributedLabel* m_contentLabel;
    QLabel* m_titelLabel;
    QLabel* m_dateLabel;
    Button* m_deleteBtn;
};
