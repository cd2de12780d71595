/*
 * Shortens a text to a count of UTF-16 units, adding an ellipsis only when it cuts.
 */
#include "platform/views/TextCut.h"

QString TextCut::cut(const QString& text, qsizetype most) {
    if (text.size() <= most)
        return text;
    qsizetype n = std::max<qsizetype>(most, 0);
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + QChar(0x2026);
}
