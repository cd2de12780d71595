#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text helpers of the network layer: reply clean-up, MD5 and the cache file path.
namespace StringCommon {
// Removes carriage returns, line feeds and tabs, then turns "&gt;", "&lt;", "&amp;" and "&nbsp;"
// back into ">", "<", "&" and a blank, each in that order over the whole text.
QString ignoreHTMLSpecialString(const QString& text);
// The same on UTF-8 bytes; the patterns are ASCII, so this equals the text form.
QByteArray ignoreHTMLSpecialString(const QByteArray& utf8);
// The same into out, reusing its capacity; false (out untouched) when utf8 needs no change.
bool ignoreHTMLSpecialString(QByteArrayView utf8, QByteArray& out);

// The string value of an XML document's root element, without backslashes, line feeds, "<br>"
// and "<p>". Null when the text is not well-formed XML. Never touches the network and never
// expands declared entities.
QString ignoreDotNetSpecialString(const QString& text);

// MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
QString MD5Hash(const QString& text);

// The documents-folder path whose file name is MD5Hash(text).
QString pathWithfileName(const QString& text);
} // namespace StringCommon
