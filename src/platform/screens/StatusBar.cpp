/*
 * Stores status bar state in one process-wide instance; setStyle ignores its animated flag.
 */
#include "platform/screens/StatusBar.h"

StatusBar& StatusBar::shared() {
    static StatusBar bar;
    return bar;
}

void StatusBar::setStyle(Style style, bool) {
    m_style = style;
}

void StatusBar::setHidden(bool hidden, Animation animation) {
    m_hidden = hidden;
    m_animation = animation;
}
