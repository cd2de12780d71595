#pragma once

#include "platform/views/Button.h"

// One option row of a question: its letter on the left, a tick on the right that is filled
// while the row is picked, a thin line above and below. A row taller than the usual 40 keeps
// its letter at the top and its tick in the middle of its text.
class SelectedButton : public Button {
    Q_OBJECT
public:
    explicit SelectedButton(QWidget* parent = nullptr);

    QRect titleRectForContentRect(const QRect& contentRect) const;
    QRect imageRectForContentRect(const QRect& contentRect) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_topLine;
    QWidget* m_bottomLine;
};
