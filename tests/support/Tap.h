#pragma once

#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// A real tap: a press and release sent to the window at the centre of the view, so that it
// reaches whatever is drawn on top there, as a finger would.
inline void tapOn(QWidget* view) {
    QWidget* top = view->window();
    const QPoint at = view->mapTo(top, view->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
}

inline void tapAt(QWidget* window, QPoint at) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

// The first visible button under root with this text, or nullptr.
inline QPushButton* buttonWithText(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}
