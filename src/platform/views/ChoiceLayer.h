#pragma once

#include "platform/screens/DimmingLayer.h"

#include <QList>
#include <QStringList>
#include <functional>

class QPushButton;

// A dimming layer whose buttons answer with their index: a tap closes the layer, emits
// clicked() and calls the handler once.
class ChoiceLayer : public DimmingLayer {
    Q_OBJECT
public:
    using Handler = std::function<void(int buttonIndex)>;

    explicit ChoiceLayer(QWidget* host = nullptr) : DimmingLayer(host) {}

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    QStringList buttonTitles() const;
    QPushButton* button(int index) const;

signals:
    void clicked(int buttonIndex);

protected:
    // Takes the next index.
    void addButton(QPushButton* button);
    qsizetype buttonCount() const { return m_buttons.size(); }

private:
    void answer(int index);

    QList<QPushButton*> m_buttons;
    Handler m_handler;
};
