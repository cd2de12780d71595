#pragma once

#include "platform/views/Button.h"

#include <QPointer>

class QLabel;

// A section header of the drawer's menu: a sign, a text and a line above and below. The parts
// keep their places whatever the frame; the button does not clip them: the bottom line, which
// lies below a 30-point header, is drawn beside the header in its parent.
class QXSectionHeaderButton : public Button {
    Q_OBJECT
public:
    QXSectionHeaderButton(const QRectF& frame, const QString& unselectedImgName,
                          const QString& selectedImgName, const QString& text,
                          QWidget* parent = nullptr);
    ~QXSectionHeaderButton() override;

    Button* signButton() const { return m_signButton; }
    QLabel* textLabel() const { return m_textLabel; }
    Button* topLineBtn() const { return m_topLineBtn; }
    Button* bottomLineBtn() const { return m_bottomLineBtn; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the bottom line's copy in the parent, over the line's own place.
    void placeOverhang();

    Button* m_signButton;
    QLabel* m_textLabel;
    Button* m_topLineBtn;
    Button* m_bottomLineBtn;
    QPointer<QWidget> m_overhang;
};
