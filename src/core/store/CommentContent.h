#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The text of a comment's content. A plain comment is the typed text. A reply is
// R + "ξξξ" + "||" + N + ":" + "ξξξ" + Q: the reply text, the answered author's name and the
// quoted text, which is always the answered comment's own text (quotes are one level deep).
namespace CommentContent {
// The separator: three U+03BE.
QString separator();

// The content split at every separator, empty parts kept.
QStringList split(const QString& content);
// The first part: a comment's own text without any quote.
QString ownText(const QString& content);

// "%@ξξξ||%@": the reply text and the quoted part.
QString replyFormat(const QString& reply, const QString& quoted);
// "%@:ξξξ%@": the answered author and the quoted text.
QString quoteFormat(const QString& name, const QString& quote);
// "%@ξξξ||%@:ξξξ%@" in one step.
QString build(const QString& reply, const QString& name, const QString& quote);

// The reply prefix shown in the text box when a reply starts: "@" + name + ":".
QString replyPrefix(const QString& name);
// The typed reply without its prefix. When the user has shortened or changed the prefix, the
// whole typed text is the reply: no character they typed is dropped.
QString replyText(const QString& typed, const QString& name);

// The writers of a reply. name and content are the answered record's "nickname" ("userName" in
// the message centre) and "content"; typed is what the user typed.
// News detail: quotes what follows the last ":" of the answered comment's own text.
QString detailReply(const QString& typed, const QString& name, const QString& content);
// Comment list: quotes what lies between the first and the second ":".
QString listReply(const QString& typed, const QString& name, const QString& content);
// Message centre: the reply field has no prefix; quotes the answered comment's own text.
QString messageReply(const QString& typed, const QString& name, const QString& content);

// What a comment cell shows: the text and the ranges to colour, in UTF-16 units of text.
struct ColourRange {
    int location = 0;
    int length = 0;
    QColor colour;
};
struct CellText {
    QString text;
    QList<ColourRange> colours;
};
// The quoted author ("||" + N + ":") in blue, the quote in grey (by night, on the night grey,
// dark blue and white); a content that does not split into exactly three parts is shown whole,
// uncoloured.
CellText cellText(const QString& content, bool night = false);
QColor nameColour(bool night = false);
QColor quoteColour(bool night = false);

// The message centre's reading: the own text, the quote's head ("@" + N + ":") and the quote.
// A content of fewer than three parts has no quote.
struct MessageText {
    QString own;
    bool hasQuote = false;
    QString quoteHead;
    QString quote;
};
MessageText messageText(const QString& content);
} // namespace CommentContent
