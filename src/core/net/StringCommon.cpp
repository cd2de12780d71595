#include "core/net/StringCommon.h"

#include "platform/Paths.h"

#include <QCryptographicHash>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <mutex>

namespace {
bool startsWith(const char* p, const char* end, const char* pattern, qsizetype len) {
    return end - p >= len && std::memcmp(p, pattern, size_t(len)) == 0;
}

// Appends the text of every text and CDATA node under node; entity references are skipped so
// that declared entities are never expanded.
void appendText(const xmlNode* node, QByteArray& out) {
    for (const xmlNode* n = node->children; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            if (n->content)
                out.append(reinterpret_cast<const char*>(n->content));
        } else if (n->type == XML_ELEMENT_NODE) {
            appendText(n, out);
        }
    }
}
} // namespace

namespace StringCommon {
QByteArray ignoreHTMLSpecialString(const QByteArray& utf8) {
    // One copy without "\r", "\n" and "\t", then the entities in place. A single scan gives
    // what the four replacements in turn give: only "&amp;" can form a later pattern, and only
    // "&nbsp;" (the last one) when the "&amp;" is directly followed by "nbsp;".
    QByteArray out(utf8.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (const char c : utf8) {
        if (c != '\r' && c != '\n' && c != '\t')
            *dst++ = c;
    }
    const char* p = out.constData();
    const char* end = dst;
    char* w = out.data();
    while (p < end) {
        const char* amp = static_cast<const char*>(std::memchr(p, '&', size_t(end - p)));
        if (!amp) {
            std::memmove(w, p, size_t(end - p));
            w += end - p;
            break;
        }
        std::memmove(w, p, size_t(amp - p));
        w += amp - p;
        p = amp;
        if (startsWith(p, end, "&gt;", 4)) {
            *w++ = '>';
            p += 4;
        } else if (startsWith(p, end, "&lt;", 4)) {
            *w++ = '<';
            p += 4;
        } else if (startsWith(p, end, "&amp;nbsp;", 10)) {
            *w++ = ' ';
            p += 10;
        } else if (startsWith(p, end, "&amp;", 5)) {
            *w++ = '&';
            p += 5;
        } else if (startsWith(p, end, "&nbsp;", 6)) {
            *w++ = ' ';
            p += 6;
        } else {
            *w++ = '&';
            p += 1;
        }
    }
    out.truncate(w - out.data());
    return out;
}

QString ignoreHTMLSpecialString(const QString& text) {
    if (text.isNull())
        return {};
    return QString::fromUtf8(ignoreHTMLSpecialString(text.toUtf8()));
}

QString ignoreDotNetSpecialString(const QString& text) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    const QByteArray bytes = text.toUtf8();
    // No network, no entity substitution, no external DTD, no messages on stderr.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", options);
    if (!doc)
        return {};
    QString result;
    if (const xmlNode* root = xmlDocGetRootElement(doc)) {
        QByteArray value;
        appendText(root, value);
        result = QString::fromUtf8(value);
        result.remove(QLatin1Char('\\'));
        result.remove(QLatin1Char('\n'));
        result.remove(QStringLiteral("<br>"));
        result.remove(QStringLiteral("<p>"));
    }
    xmlFreeDoc(doc);
    return result;
}

QString MD5Hash(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString pathWithfileName(const QString& text) {
    return Paths::documentsFile(MD5Hash(text));
}
} // namespace StringCommon
