#pragma once

#include "core/ui/QXBaseTableViewCell.h"

#include <QPointer>
#include <QVariantMap>

class Button;
class MessageFeedbackCell;
class QLabel;

// Told when a feedback row's arrow is tapped.
class MessageFeedbackCellDelegate {
public:
    virtual ~MessageFeedbackCellDelegate() = default;
    virtual void touchBtnClickWithCell(MessageFeedbackCell* cell) = 0;
};

// A sent feedback: its title, text and time, and the arrow that opens the administrator's
// answer. The answer box is built only for an answered record ("state" 0) while open.
class MessageFeedbackCell : public QXBaseTableViewCell {
    Q_OBJECT
public:
    explicit MessageFeedbackCell(const QString& reuseIdentifier = QString(),
                                 QWidget* parent = nullptr);

    void initWithData(const QVariantMap& data, bool open);
    static bool isAnswered(const QVariantMap& data);

    // Height of text in the system font of fontSize, wrapped at width by characters.
    static float heightForString(const QString& text, float fontSize, float width);
    // The row's height: the closed row's rule, and room for the answer box while open.
    static double rowHeight(const QVariantMap& data, bool open, double screenWidth);

    void pullButtonClick();
    void setDelegate(MessageFeedbackCellDelegate* delegate) { m_delegate = delegate; }

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* questionLabel() const { return m_questionLabel; }
    QLabel* askTimeLabel() const { return m_askTimeLabel; }
    Button* pullButton() const { return m_pullButton; }
    QLabel* answerLabel() const { return m_answerLabel; }
    QLabel* answerTimeLabel() const { return m_answerTimeLabel; }

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_questionLabel;
    QPointer<QLabel> m_askTimeLabel;
    QPointer<Button> m_pullButton;
    QPointer<QLabel> m_answerLabel;
    QPointer<QLabel> m_answerTimeLabel;
    MessageFeedbackCellDelegate* m_delegate = nullptr;
};
