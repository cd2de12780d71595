#pragma once

#include "platform/views/Button.h"

class QLabel;

// A section header of the drawer's menu: a sign, a text and a line above and below. The parts
// keep their places whatever the frame; the button does not clip them.
class QXSectionHeaderButton : public Button {
    Q_OBJECT
public:
    QXSectionHeaderButton(const QRectF& frame, const QString& unselectedImgName,
                          const QString& selectedImgName, const QString& text,
                          QWidget* parent = nullptr);

    Button* signButton() const { return m_signButton; }
    QLabel* textLabel() const { return m_textLabel; }
    Button* topLineBtn() const { return m_topLineBtn; }
    Button* bottomLineBtn() const { return m_bottomLineBtn; }

private:
    Button* m_signButton;
    QLabel* m_textLabel;
    Button* m_topLineBtn;
    Button* m_bottomLineBtn;
};
