#pragma once

#include "platform/views/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>

class QFont;
class QLabel;

// A row of the message centre: a comment message (its text, the quote it answers and a link to
// the news item) or a record (system message or prize record).
class MessageCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MessageCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // Fills the cell once: a comment row when isComment, else a record row (num 2 system
    // messages, 3 prize records).
    void initWithData(const QVariantMap& data, bool isComment, int num);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* infoLabel() const { return m_infoLabel; }
    QLabel* dateLabel() const { return m_dateLabel; }

    void setNewsTitleBlock(std::function<void()> block) { m_newsTitleBlock = std::move(block); }
    void newsTitleBtnPressed();

    // Row heights: a comment message, and a record (system message or prize record); one text
    // never makes a row taller than the screen.
    static double commentHeight(const QVariantMap& data, double screenWidth, double screenHeight);
    static double recordHeight(const QVariantMap& data, double screenWidth, double screenHeight);

private:
    void buildComment(const QVariantMap& data);
    void buildRecord(const QVariantMap& data);

    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_infoLabel;
    QPointer<QLabel> m_dateLabel;
    std::function<void()> m_newsTitleBlock;
};
