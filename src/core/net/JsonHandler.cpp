#include "core/net/JsonHandler.h"

#include <QHash>
#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// Qt 6.4's QVariant only copies a value in; moving it into a variant made for its type spares
// the reference count a round trip on every string, list and map of the tree.
template <typename T> QVariant moved(T&& value) {
    static_assert(!std::is_reference_v<T>, "pass an rvalue");
    QVariant v{QMetaType::fromType<T>()};
    v.setValue(std::move(value));
    return v;
}

using Members = std::map<QString, QVariant>; // what a QVariantMap holds

// Reads RFC 8259 JSON straight into QVariant trees. Going through QJsonDocument and
// toVariant() costs three times the parse itself on a list reply; this reader builds the tree
// in one pass and shares the text of repeated keys.
//
// Values wait on a stack until their array or object is complete, so that lists are made at
// their size. The objects of a list mostly repeat the keys of the one before: each depth
// remembers the last object's keys as they stand in the text, with their tree. An object with
// the very same keys takes a copy of that tree, which copies the shape without comparing keys,
// and its values move in.
class Reader {
public:
    Reader(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    QVariant document() {
        // A UTF-8 byte-order mark may lead.
        if (m_end - m_p >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB &&
            uchar(m_p[2]) == 0xBF)
            m_p += 3;
        skipSpace();
        QVariant root;
        if (m_p == m_end || (*m_p != '{' && *m_p != '['))
            return {};
        if (!value(root))
            return {};
        skipSpace();
        return m_p == m_end ? root : QVariant();
    }

private:
    static constexpr int kMaxDepth = 512;
    static constexpr int kShapeDepths = 16; // objects deeper than this are read without a shape
    static constexpr qsizetype kMaxSharedKeys = 1024;

    // The keys of the last object read at one depth: their bytes in the text, their strings, and
    // their tree in which each key holds the index (into the keys) of the value it takes.
    struct Shape {
        std::vector<QByteArrayView> raw;
        std::vector<QString> keys;
        Members members;
    };

    static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    void skipSpace() {
        if (m_p < m_end && uchar(*m_p) > ' ')
            return; // the common case between tokens
#ifdef __SSE2__
        while (m_end - m_p >= 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p));
            const __m128i blank =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(b, _mm_set1_epi8('\n'))),
                             _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r')),
                                          _mm_cmpeq_epi8(b, _mm_set1_epi8('\t'))));
            if (const unsigned other = ~unsigned(_mm_movemask_epi8(blank)) & 0xFFFFu) {
                m_p += std::countr_zero(other);
                return;
            }
            m_p += 16;
        }
#endif
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }

    bool literal(const char* word, qsizetype len) {
        if (m_end - m_p < len || std::memcmp(m_p, word, size_t(len)) != 0)
            return false;
        m_p += len;
        return true;
    }

    bool value(QVariant& out) {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return object(out);
        case '[':
            return array(out);
        case '"': {
            QString s;
            if (!string(s, false))
                return false;
            out = moved(std::move(s));
            return true;
        }
        case 't':
            out = true;
            return literal("true", 4);
        case 'f':
            out = false;
            return literal("false", 5);
        case 'n':
            out = QVariant::fromValue(nullptr);
            return literal("null", 4);
        default:
            return number(out);
        }
    }

    // Pushes the first count keys of shape, as if read from the text.
    void takeKeys(const Shape& shape, size_t count) {
        m_raw.insert(m_raw.end(), shape.raw.begin(), shape.raw.begin() + qsizetype(count));
        m_keys.insert(m_keys.end(), shape.keys.begin(), shape.keys.begin() + qsizetype(count));
    }

    // Moves past the quoted key raw when the text at m_p (a quote) is exactly that.
    bool skipKey(QByteArrayView raw) {
        const qsizetype n = raw.size();
        if (m_end - m_p < n + 2 || m_p[n + 1] != '"' ||
            std::memcmp(m_p + 1, raw.data(), size_t(n)) != 0)
            return false;
        m_p += n + 2;
        return true;
    }

    bool object(QVariant& out) {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p; // '{'
        Shape* shape = m_depth <= kShapeDepths ? &m_shapes[size_t(m_depth - 1)] : nullptr;
        const size_t keyBase = m_keys.size();
        const size_t valueBase = m_values.size();
        size_t count = 0;
        // The leading keys that matched the shape; their strings are taken from it only when
        // the object turns out to differ.
        size_t matched = 0;
        bool sameKeys = shape && !shape->raw.empty();
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                if (m_p == m_end || *m_p != '"')
                    return false;
                if (sameKeys && count < shape->raw.size() && skipKey(shape->raw[count])) {
                    ++matched;
                } else {
                    if (sameKeys) {
                        sameKeys = false;
                        takeKeys(*shape, matched);
                    }
                    const char* raw = m_p + 1;
                    QString key;
                    if (!string(key, true))
                        return false;
                    m_raw.emplace_back(raw, m_p - 1);
                    m_keys.push_back(std::move(key));
                }
                skipSpace();
                if (m_p == m_end || *m_p != ':')
                    return false;
                ++m_p;
                skipSpace();
                QVariant v;
                if (!value(v))
                    return false;
                m_values.push_back(std::move(v));
                ++count;
                skipSpace();
                if (m_p == m_end)
                    return false;
                if (*m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (*m_p != '}')
                    return false;
                ++m_p;
                break;
            }
        }
        --m_depth;

        Members members;
        if (sameKeys && count == shape->raw.size()) {
            members = shape->members; // a copy of the tree: no key is compared
        } else {
            if (sameKeys) // fewer keys than the shape
                takeKeys(*shape, matched);
            // Keys mostly come sorted: the end as hint makes that one comparison. The last of
            // equal keys wins.
            for (size_t i = 0; i < count; ++i)
                members.insert_or_assign(members.end(), m_keys[keyBase + i],
                                         QVariant(qlonglong(i)));
            if (shape) {
                shape->raw.assign(m_raw.begin() + qsizetype(keyBase), m_raw.end());
                shape->keys.assign(m_keys.begin() + qsizetype(keyBase), m_keys.end());
                shape->members = members;
            }
        }
        // Each key holds the index of its value.
        for (auto& [key, v] : members)
            v = std::move(m_values[valueBase + size_t(v.value<qlonglong>())]);
        m_keys.resize(keyBase);
        m_raw.resize(keyBase);
        m_values.resize(valueBase);
        out = moved(QVariantMap(std::move(members)));
        return true;
    }

    bool array(QVariant& out) {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p; // '['
        const size_t base = m_values.size();
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                QVariant v;
                if (!value(v))
                    return false;
                m_values.push_back(std::move(v));
                skipSpace();
                if (m_p == m_end)
                    return false;
                if (*m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (*m_p != ']')
                    return false;
                ++m_p;
                break;
            }
        }
        --m_depth;
        QVariantList list;
        list.reserve(qsizetype(m_values.size() - base));
        for (auto it = m_values.begin() + qsizetype(base); it != m_values.end(); ++it)
            list.append(std::move(*it));
        m_values.resize(base);
        out = moved(std::move(list));
        return true;
    }

    bool number(QVariant& out) {
        const char* start = m_p;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        if (m_p == m_end || *m_p < '0' || *m_p > '9')
            return false;
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        bool integral = true;
        if (m_p < m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            const char* digits = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == digits)
                return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            const char* digits = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == digits)
                return false;
        }
        if (integral) {
            qint64 n = 0;
            const auto r = std::from_chars(start, m_p, n);
            if (r.ec == std::errc() && r.ptr == m_p) {
                out = qlonglong(n);
                return true;
            }
        }
        double d = 0;
        const auto r = std::from_chars(start, m_p, d);
        if (r.ec != std::errc() || r.ptr != m_p || !std::isfinite(d))
            return false;
        // Whole numbers come out as integers, as Qt's own reader gives them.
        if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            out = qlonglong(d);
        else
            out = d;
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Bytes below 0x80 go straight to UTF-16; others are checked as UTF-8.
    bool decode(const char* begin, const char* end, bool ascii, QString& out) {
        if (ascii) {
            out = QString::fromLatin1(begin, end - begin);
            return true;
        }
        out = m_decoder.decode(QByteArrayView(begin, end - begin));
        return !m_decoder.hasError();
    }

    // Moves past plain string bytes (no quote, backslash or control character); false when one
    // of them was not ASCII.
    bool skipPlain() {
        unsigned high = 0; // bit 7 of the bytes passed
#ifdef __SSE2__
        while (m_end - m_p >= 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p));
            // Below 0x20 exactly when max(b, 0x1F) is 0x1F.
            const __m128i control =
                _mm_cmpeq_epi8(_mm_max_epu8(b, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
            const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('"')),
                                                           _mm_cmpeq_epi8(b, _mm_set1_epi8('\\'))),
                                              control);
            const unsigned top = unsigned(_mm_movemask_epi8(b));
            if (const unsigned stops = unsigned(_mm_movemask_epi8(stop))) {
                const int n = std::countr_zero(stops);
                high |= top & ((1u << n) - 1);
                m_p += n;
                return high == 0;
            }
            high |= top;
            m_p += 16;
        }
#endif
        uchar seen = 0;
        while (m_p < m_end) {
            const uchar c = uchar(*m_p);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            seen |= c;
            ++m_p;
        }
        return high == 0 && seen < 0x80;
    }

    bool string(QString& out, bool isKey) {
        ++m_p; // '"'
        const char* begin = m_p;
        const bool ascii = skipPlain();
        if (m_p == m_end || uchar(*m_p) < 0x20)
            return false;
        if (*m_p == '"') {
            const QByteArrayView raw(begin, m_p - begin);
            ++m_p;
            if (isKey) {
                const auto it = m_sharedKeys.constFind(raw);
                if (it != m_sharedKeys.constEnd()) {
                    out = *it;
                    return true;
                }
            }
            if (!decode(raw.begin(), raw.end(), ascii, out))
                return false;
            if (isKey && m_sharedKeys.size() < kMaxSharedKeys)
                m_sharedKeys.insert(raw, out);
            return true;
        }
        // With escapes: decode piece by piece.
        QString s;
        QString piece;
        if (!decode(begin, m_p, ascii, piece))
            return false;
        s += piece;
        while (m_p < m_end) {
            const char c = *m_p;
            if (c == '"') {
                ++m_p;
                out = std::move(s);
                return true;
            }
            if (uchar(c) < 0x20)
                return false;
            if (c != '\\') {
                const char* runStart = m_p;
                const bool runAscii = skipPlain();
                if (!decode(runStart, m_p, runAscii, piece))
                    return false;
                s += piece;
                continue;
            }
            if (++m_p == m_end)
                return false;
            switch (*m_p++) {
            case '"':
                s += QLatin1Char('"');
                break;
            case '\\':
                s += QLatin1Char('\\');
                break;
            case '/':
                s += QLatin1Char('/');
                break;
            case 'b':
                s += QLatin1Char('\b');
                break;
            case 'f':
                s += QLatin1Char('\f');
                break;
            case 'n':
                s += QLatin1Char('\n');
                break;
            case 'r':
                s += QLatin1Char('\r');
                break;
            case 't':
                s += QLatin1Char('\t');
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hex(m_p[i]);
                    if (h < 0)
                        return false;
                    code = code * 16 + h;
                }
                m_p += 4;
                s += QChar(char16_t(code));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    const char* m_p;
    const char* m_end;
    int m_depth = 0;
    QHash<QByteArrayView, QString> m_sharedKeys;
    std::array<Shape, kShapeDepths> m_shapes;
    // The stack of values, and of keys with their bytes, of the arrays and objects being read.
    std::vector<QVariant> m_values;
    std::vector<QString> m_keys;
    std::vector<QByteArrayView> m_raw;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                       QStringDecoder::Flag::ConvertInitialBom};
};
} // namespace

QVariant JsonHandler::JSONValue(const QString& text) {
    if (text.isNull())
        return {};
    return JSONValue(text.toUtf8());
}

QVariant JsonHandler::JSONValue(const QByteArray& utf8) {
    Reader reader(utf8.constBegin(), utf8.constEnd());
    return reader.document();
}
