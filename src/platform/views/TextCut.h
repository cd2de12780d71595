#pragma once

#include <QString>

// How much of a text a view lays out. A text as a server sends it may be megabytes long; laying
// it all out blocks the screen for seconds on every paint, so a view lays out no more than it
// can show and keeps the text itself whole.
namespace TextCut {

// A label of one or a few lines shows no more than this at any phone's width.
inline constexpr qsizetype kFewLines = 500;
// A long text read by scrolling: no real text reaches this length (a long traffic rule is a
// tenth of it).
inline constexpr qsizetype kLong = 5000;

// The text itself when it has at most most characters (UTF-16 units), else its start of most
// units (never half of a surrogate pair) followed by "…".
QString cut(const QString& text, qsizetype most);

} // namespace TextCut
