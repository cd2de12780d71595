#include "core/net/JsonHandler.h"

#include <QHash>
#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace {
// Qt 6.4's QVariant only copies a value in; moving it into a variant made for its type spares
// the reference count a round trip on every string, list and map of the tree.
template <typename T> QVariant moved(T&& value) {
    static_assert(!std::is_reference_v<T>, "pass an rvalue");
    QVariant v{QMetaType::fromType<T>()};
    v.setValue(std::move(value));
    return v;
}

// Reads RFC 8259 JSON straight into QVariant trees. Going through QJsonDocument and
// toVariant() costs three times the parse itself on a list reply; this reader builds the tree
// in one pass and shares the text of repeated keys.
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

    void skipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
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

    bool object(QVariant& out) {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p;                           // '{'
        std::map<QString, QVariant> map; // handed to QVariantMap without copying
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                if (m_p == m_end || *m_p != '"')
                    return false;
                QString key;
                if (!string(key, true))
                    return false;
                skipSpace();
                if (m_p == m_end || *m_p != ':')
                    return false;
                ++m_p;
                skipSpace();
                QVariant v;
                if (!value(v))
                    return false;
                // Keys mostly come sorted: the end as hint makes that one comparison. The last
                // of equal keys wins.
                map.insert_or_assign(map.end(), std::move(key), std::move(v));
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
        out = moved(QVariantMap(std::move(map)));
        return true;
    }

    bool array(QVariant& out) {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p; // '['
        QVariantList list;
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                QVariant v;
                if (!value(v))
                    return false;
                list.append(std::move(v));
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
        uchar seen = 0;
        while (m_p < m_end) {
            const uchar c = uchar(*m_p);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            seen |= c;
            ++m_p;
        }
        return seen < 0x80;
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
                const auto it = m_keys.constFind(raw);
                if (it != m_keys.constEnd()) {
                    out = *it;
                    return true;
                }
            }
            if (!decode(raw.begin(), raw.end(), ascii, out))
                return false;
            if (isKey && m_keys.size() < 1024)
                m_keys.insert(raw, out);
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
    QHash<QByteArrayView, QString> m_keys;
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
