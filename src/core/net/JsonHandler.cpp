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
            out = QVariant::fromValue(std::move(s));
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
                map.insert_or_assign(std::move(key), std::move(v)); // the last of equal keys wins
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
        out = QVariant::fromValue(QVariantMap(std::move(map)));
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
        out = QVariant::fromValue(std::move(list));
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

    bool decode(const char* begin, const char* end, QString& out) {
        bool ascii = true;
        for (const char* c = begin; c < end; ++c) {
            if (uchar(*c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            out = QString::fromLatin1(begin, end - begin);
            return true;
        }
        out = m_decoder.decode(QByteArrayView(begin, end - begin));
        return !m_decoder.hasError();
    }

    bool string(QString& out, bool isKey) {
        ++m_p; // '"'
        const char* begin = m_p;
        while (m_p < m_end && *m_p != '"' && *m_p != '\\' && uchar(*m_p) >= 0x20)
            ++m_p;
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
            if (!decode(raw.begin(), raw.end(), out))
                return false;
            if (isKey && m_keys.size() < 1024)
                m_keys.insert(raw, out);
            return true;
        }
        // With escapes: decode piece by piece.
        QString s;
        QString piece;
        if (!decode(begin, m_p, piece))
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
                while (m_p < m_end && *m_p != '"' && *m_p != '\\' && uchar(*m_p) >= 0x20)
                    ++m_p;
                if (!decode(runStart, m_p, piece))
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
