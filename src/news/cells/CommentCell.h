#pragma once

#include "platform/views/TableViewCell.h"

class ImageView;
class QLabel;

// A comment row of avatar, name, text and time, laid out in code; it has no behaviour of its own.
// No screen shows it yet; the detail page's comment rows are MsgTableViewCell.
class CommentCell : public TableViewCell {
    Q_OBJECT
public:
    explicit CommentCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    ImageView* headImageView() const { return m_headImageView; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* commentLabel() const { return m_commentLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }

private:
    ImageView* m_headImageView;
    QLabel* m_nameLabel;
    QLabel* m_commentLabel;
    QLabel* m_timeLabel;
};
