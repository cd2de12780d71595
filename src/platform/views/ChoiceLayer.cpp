/*
 * Keeps the buttons a subclass adds, wires each click to answer() with that button's index, and
 * answers one tap.
 */
#include "platform/views/ChoiceLayer.h"

#include <QPushButton>

QStringList ChoiceLayer::buttonTitles() const {
    QStringList titles;
    for (const QPushButton* b : m_buttons)
        titles << b->text();
    return titles;
}

// Out-of-range indexes give nullptr.
QPushButton* ChoiceLayer::button(int index) const {
    return m_buttons.value(index, nullptr);
}

void ChoiceLayer::addButton(QPushButton* button) {
    const int index = int(m_buttons.size());
    m_buttons << button;
    connect(button, &QPushButton::clicked, this, [this, index] { answer(index); });
}

void ChoiceLayer::answer(int index) {
    // The handler is taken out and m_handler reset first, so any later answer finds no handler to
    // call.
    Handler handler = std::move(m_handler);
    m_handler = {};
    closeLayer();
    emit clicked(index);
    if (handler)
        handler(index);
}
