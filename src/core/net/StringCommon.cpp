#include "core/net/StringCommon.h"

#include "platform/services/Paths.h"

#include <QCryptographicHash>
#include <bit>
#include <cstring>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <mutex>

namespace {
bool isBreak(char c) {
    return c == '\r' || c == '\n' || c == '\t';
}

bool isSpecial(char c) {
    return isBreak(c) || c == '&';
}

#ifdef __SSE2__
// Bit i set when byte i of block is "\r", "\n", "\t" or "&".
unsigned specialMask(__m128i block) {
    const __m128i breaks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')),
                                                     _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                        _mm_cmpeq_epi8(block, _mm_set1_epi8('\t')));
    return unsigned(
        _mm_movemask_epi8(_mm_or_si128(breaks, _mm_cmpeq_epi8(block, _mm_set1_epi8('&')))));
}
#endif

// The first special byte in [p, end), or end.
const char* findSpecial(const char* p, const char* end) {
#ifdef __SSE2__
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const unsigned mask = specialMask(block))
            return p + std::countr_zero(mask);
    }
#endif
    while (p < end && !isSpecial(*p))
        ++p;
    return p;
}

// Copies the bytes before the next special byte to w; returns where it stopped. Whole blocks
// are stored before they are checked: w never runs ahead of p, so a block stored at w stays
// within an output as long as the input.
const char* copyPlain(const char* p, const char* end, char*& w) {
#ifdef __SSE2__
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), block);
        if (const unsigned mask = specialMask(block)) {
            const int n = std::countr_zero(mask);
            w += n;
            return p + n;
        }
        p += 16;
        w += 16;
    }
#endif
    while (p < end && !isSpecial(*p))
        *w++ = *p++;
    return p;
}

// The end of pattern when it starts at p once line breaks and tabs are dropped, else nullptr.
const char* matchAt(const char* p, const char* end, std::string_view pattern) {
    for (const char want : pattern) {
        while (p < end && isBreak(*p))
            ++p;
        if (p == end || *p != want)
            return nullptr;
        ++p;
    }
    return p;
}

// Applying the four replacements one after another equals one scan trying these in order at
// each "&": only "&amp;" can form a later pattern, and only "&nbsp;" (the last one) when it is
// directly followed by "nbsp;".
struct Entity {
    std::string_view pattern;
    char replacement;
};
constexpr Entity kEntities[] = {
    {"&gt;", '>'}, {"&lt;", '<'}, {"&amp;nbsp;", ' '}, {"&amp;", '&'}, {"&nbsp;", ' '},
};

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
bool ignoreHTMLSpecialString(QByteArrayView utf8, QByteArray& out) {
    const char* p = utf8.begin();
    const char* const end = utf8.end();
    p = findSpecial(p, end);
    if (p == end)
        return false; // nothing to drop or replace
    // Keeps the capacity out already has: a caller that cleans reply after reply into one
    // buffer asks the allocator for nothing.
    if (out.capacity() < utf8.size() || !out.isDetached())
        out = QByteArray(utf8.size(), Qt::Uninitialized);
    else
        out.resize(utf8.size());
    char* w = out.data();
    std::memcpy(w, utf8.data(), size_t(p - utf8.begin()));
    w += p - utf8.begin();
    while (p < end) {
        if (isBreak(*p)) {
            ++p;
        } else { // '&'
            const char* next = nullptr;
            for (const Entity& entity : kEntities) {
                if ((next = matchAt(p, end, entity.pattern))) {
                    *w++ = entity.replacement;
                    break;
                }
            }
            if (!next) {
                *w++ = '&';
                next = p + 1;
            }
            p = next;
        }
        p = copyPlain(p, end, w);
    }
    out.resize(w - out.constData());
    return true;
}

QByteArray ignoreHTMLSpecialString(const QByteArray& utf8) {
    QByteArray out;
    // Every change shortens the text: the same length means a lone "&" was all there was.
    if (!ignoreHTMLSpecialString(QByteArrayView(utf8), out) || out.size() == utf8.size())
        return utf8; // shared, no copy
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
