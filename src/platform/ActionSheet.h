#pragma once

#include "platform/DimmingLayer.h"

#include <QStringList>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// A sheet of choices that rises from the bottom of the window, with an optional title and a
// separate cancel button. Buttons answer with their index in the order given; the cancel
// button answers with cancelButtonIndex() (one past the last choice).
class ActionSheet : public DimmingLayer {
    Q_OBJECT
public:
    using Handler = std::function<void(int buttonIndex)>;

    ActionSheet(const QString& title, const QStringList& buttons,
                const QString& cancelTitle = QStringLiteral("取消"), QWidget* host = nullptr);

    static ActionSheet* showSheet(const QString& title, const QStringList& buttons, Handler handler,
                                  const QString& cancelTitle = QStringLiteral("取消"),
                                  QWidget* host = nullptr);

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    int cancelButtonIndex() const { return int(m_buttons.size()) - 1; }
    QString title() const;
    QStringList buttonTitles() const; // the choices, then the cancel button
    QPushButton* button(int index) const;

signals:
    void clicked(int buttonIndex);

protected:
    void layoutBox() override;

private:
    void answer(int index);

    QFrame* m_group = nullptr;
    QLabel* m_title = nullptr;
    QList<QPushButton*> m_buttons; // the cancel button last
    Handler m_handler;
};
