#pragma once

#include "platform/views/ChoiceLayer.h"

#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;

// A sheet of choices that rises from the bottom of the window, with an optional title and a
// separate cancel button. Buttons answer with their index in the order given; the cancel
// button answers with cancelButtonIndex() (one past the last choice) and comes last in
// buttonTitles().
class ActionSheet : public ChoiceLayer {
    Q_OBJECT
public:
    ActionSheet(const QString& title, const QStringList& buttons,
                const QString& cancelTitle = QStringLiteral("取消"), QWidget* host = nullptr);

    static ActionSheet* showSheet(const QString& title, const QStringList& buttons, Handler handler,
                                  const QString& cancelTitle = QStringLiteral("取消"),
                                  QWidget* host = nullptr);

    int cancelButtonIndex() const { return int(buttonCount()) - 1; }
    QString title() const;

protected:
    void layoutBox() override;

private:
    QFrame* m_group = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_cancelBox = nullptr;
};
