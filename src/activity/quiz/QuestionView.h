#pragma once

#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QLabel;
#include "activity/quiz/SelectedButton.h"

// One question: its text and four option rows A to D; picking a row tells the block its
// index (0 to 3).
class QuestionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOptionLabelTag = 10000;
    // The question's room when its text fits, an option text's when it takes one line, and the
    // room left below the last option row.
    static constexpr int kTitleHeight = 80;
    static constexpr int kOptionTextHeight = 35;
    static constexpr int kRowsFoot = 40;

    explicit QuestionView(QWidget* parent = nullptr);

    void updateTheinfo(const QVariantMap& question);
    void theNumberOfBlock(std::function<void(int index)> block) { m_block = std::move(block); }

    QLabel* titleName() const { return m_titleName; }
    SelectedButton* btnSelected() const { return m_btnSelected; }
    // Takes the pick off the picked row.
    void clearSelection();
    void selectedButton(SelectedButton* sender);

private:
    void initUI();

    QLabel* m_titleName = nullptr;
    QPointer<SelectedButton> m_btnSelected;
    std::function<void(int)> m_block;
};
