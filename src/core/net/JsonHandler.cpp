#include "core/net/JsonHandler.h"

#include <QHash>
#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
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

constexpr int kShapeDepths = 16; // objects deeper than this are read without a shape

// What a reader keeps while it reads. One per thread is reused, so that the stacks keep their
// capacity from reply to reply and a large reply costs no large allocations while its tree is
// built (each one would make the allocator sort through every block freed since the last).
struct ReaderState {
    // The keys of the last object read at one depth, as they stand in the text and as strings,
    // with the tree they make.
    struct Shape {
        std::vector<QByteArrayView> raw;
        std::vector<QString> keys;
        Members members;               // each key with an empty text as its value
        std::vector<size_t> order;     // for each key of members in turn, its place in the text
        std::vector<QVariant*> places; // by place in the text: the value in the tree being read
    };

    struct ViewHash {
        size_t operator()(QByteArrayView v) const { return qHash(v); }
    };
    // Unlike QHash, clearing keeps the buckets.
    using SharedKeys = std::unordered_map<QByteArrayView, QString, ViewHash>;
    SharedKeys sharedKeys;
    std::array<Shape, kShapeDepths> shapes;
    // The stack of values, and of keys with their bytes, of the arrays and objects being read.
    std::vector<QVariant> values;
    std::vector<QString> keys;
    std::vector<QByteArrayView> raw;
    QString spareBlock;
    bool busy = false;

    // Forgets the text read (views point into it), keeps the capacity.
    void reset() {
        sharedKeys.clear();
        for (Shape& shape : shapes) {
            shape.raw.clear();
            shape.keys.clear();
            shape.members.clear();
            shape.order.clear();
        }
        values.clear();
        keys.clear();
        raw.clear();
    }
};

// The texts of one reply share a few large blocks instead of taking an allocation each (a list
// reply holds thousands of short texts, and their allocations were most of its cost). Each text
// is a string of its own over its piece of a block, which it keeps alive; a zero follows every
// piece, as every QString's data has. Changing a text detaches it as usual, and once only one
// text holds a block it may grow in place over the dead pieces after it.
class TextBlocks {
public:
    // spare: a block of an earlier reply, taken again when no text holds it any more.
    TextBlocks(qsizetype expected, QString& spare)
        : m_spare(spare), m_next(std::clamp(expected, kMin, kMax)) {}
    ~TextBlocks() {
        settle();
        if (!m_block.isNull())
            m_spare = m_block;
    }
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    // Room for n UTF-16 units and the zero; nullptr when the text is better made on its own.
    char16_t* room(qsizetype n) {
        if (n + 1 > kMax / 4)
            return nullptr;
        if (m_end - m_free < n + 1) {
            settle();
            if (m_spare.isDetached() && m_spare.size() > n)
                m_block = std::move(m_spare);
            else
                m_block = QString(m_next, Qt::Uninitialized);
            m_free = reinterpret_cast<char16_t*>(m_block.data());
            m_end = m_free + m_block.size();
            m_next = kMax;
            m_spare = QString();
            // A block holds at most one text per two units. Counting them all in at once spares
            // each text an atomic increment; settle() gives back what was not used.
            m_unused = m_block.size() / 2;
            m_block.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(int(m_unused));
        }
        return m_free;
    }

    // The text of the n units written at the room last given.
    QString take(qsizetype n) {
        char16_t* begin = m_free;
        begin[n] = u'\0';
        m_free += n + 1;
        --m_unused;
        return QString(QString::DataPointer(m_block.data_ptr().d_ptr(), begin, n));
    }

private:
    void settle() {
        if (m_unused > 0)
            m_block.data_ptr().d_ptr()->ref_.fetchAndSubRelease(int(m_unused));
        m_unused = 0;
    }

    static constexpr qsizetype kMin = 256;
    static constexpr qsizetype kMax = 16384;
    QString& m_spare;
    QString m_block; // its own reference keeps the count above zero while texts are taken
    char16_t* m_free = nullptr;
    char16_t* m_end = nullptr;
    qsizetype m_next;
    qsizetype m_unused = 0;
};

// Widens ASCII bytes to UTF-16.
void widen(const char* in, qsizetype n, char16_t* out) {
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; n - i >= 16; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(b, zero));
    }
#endif
    for (; i < n; ++i)
        out[i] = char16_t(uchar(in[i]));
}

// Reads RFC 8259 JSON straight into QVariant trees. Going through QJsonDocument and
// toVariant() costs three times the parse itself on a list reply; this reader builds the tree
// in one pass and shares the text of repeated keys.
//
// Values wait on a stack until their array or object is complete, so that lists are made at
// their size. The objects of a list mostly repeat the keys of the one before: each depth
// remembers the last object's keys as they stand in the text, with their tree. An object that
// starts with the same key takes a copy of that tree, which copies the shape without comparing
// keys, and its values are read into their places; should its keys differ after all, what was
// read moves to the stack and the object is read as any other.
class Reader {
public:
    Reader(const char* begin, const char* end, ReaderState& state)
        : m_p(begin), m_end(end), m_texts(end - begin, state.spareBlock),
          m_sharedKeys(state.sharedKeys), m_shapes(state.shapes), m_values(state.values),
          m_keys(state.keys), m_raw(state.raw) {}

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
    static constexpr qsizetype kMaxSharedKeys = 1024;
    using Shape = ReaderState::Shape;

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
            if (out.isValid()) // the empty text of a shape: moves in without a reference count
                out.setValue(std::move(s));
            else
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

    // Moves the values read into the copy of a shape's tree onto the stack, in text order, and
    // drops the copy: the object turned out to differ from its shape.
    void spill(Shape& shape, size_t count, Members& copy) {
        for (size_t i = 0; i < count; ++i)
            m_values.push_back(std::move(*shape.places[i]));
        copy = Members();
    }

    // Remembers the keys just read as the shape of their depth. Keys read twice leave no shape:
    // their values could not be placed one to one.
    void learn(Shape& shape, size_t keyBase, const Members& indexed) {
        const size_t count = m_keys.size() - keyBase;
        if (indexed.size() != count || count == 0) {
            shape.raw.clear();
            return;
        }
        shape.raw.assign(m_raw.begin() + qsizetype(keyBase), m_raw.end());
        shape.keys.assign(m_keys.begin() + qsizetype(keyBase), m_keys.end());
        shape.members = indexed;
        shape.order.clear();
        for (auto& [key, v] : shape.members) {
            shape.order.push_back(size_t(v.value<qlonglong>()));
            v = QVariant(QMetaType::fromType<QString>());
        }
        shape.places.resize(count);
    }

    bool object(QVariant& out) {
        if (++m_depth > kMaxDepth)
            return false;
        ++m_p; // '{'
        Shape* shape = m_depth <= kShapeDepths ? &m_shapes[size_t(m_depth - 1)] : nullptr;
        const size_t keyBase = m_keys.size();
        const size_t valueBase = m_values.size();
        size_t count = 0;
        // While the keys match those of the last object at this depth, in order, each value is
        // read straight into its place in a copy of that object's tree.
        bool sameKeys = shape && !shape->raw.empty();
        Members members;
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                if (m_p == m_end || *m_p != '"')
                    return false;
                if (sameKeys && count < shape->raw.size() && skipKey(shape->raw[count])) {
                    if (count == 0) {
                        members = shape->members; // copies the shape without comparing keys
                        size_t k = 0;
                        for (auto& [key, v] : members)
                            shape->places[shape->order[k++]] = &v;
                    }
                } else {
                    if (sameKeys) {
                        sameKeys = false;
                        if (count > 0)
                            spill(*shape, count, members);
                        takeKeys(*shape, count);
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
                if (sameKeys) {
                    if (!value(*shape->places[count]))
                        return false;
                } else {
                    QVariant v;
                    if (!value(v))
                        return false;
                    m_values.push_back(std::move(v));
                }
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

        if (sameKeys && count == shape->raw.size()) {
            out = moved(QVariantMap(std::move(members)));
            return true;
        }
        if (sameKeys) { // fewer keys than the shape
            if (count > 0)
                spill(*shape, count, members);
            takeKeys(*shape, count);
        }
        // Keys mostly come sorted: the end as hint makes that one comparison. The last of equal
        // keys wins. Each key holds the index of its value until the values move in.
        for (size_t i = 0; i < count; ++i)
            members.insert_or_assign(members.end(), m_keys[keyBase + i], QVariant(qlonglong(i)));
        if (shape)
            learn(*shape, keyBase, members);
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
        const qsizetype n = end - begin;
        if (n == 0) {
            out = QString::fromLatin1(begin, 0); // empty, not null, no allocation
            return true;
        }
        const qsizetype most = ascii ? n : m_decoder.requiredSpace(n);
        char16_t* room = m_texts.room(most);
        if (!room) {
            if (ascii) {
                out = QString::fromLatin1(begin, n);
                return true;
            }
            out = m_decoder.decode(QByteArrayView(begin, n));
            return !m_decoder.hasError();
        }
        if (ascii) {
            widen(begin, n, room);
            out = m_texts.take(n);
            return true;
        }
        const QChar* last =
            m_decoder.appendToBuffer(reinterpret_cast<QChar*>(room), QByteArrayView(begin, n));
        if (m_decoder.hasError())
            return false;
        out = m_texts.take(last - reinterpret_cast<const QChar*>(room));
        return true;
    }

    // The character a one-letter escape stands for; 0 for none.
    static char unescaped(char escape) {
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            return escape;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
        }
    }

    // Appends [begin, end) to out; false when it is not UTF-8.
    bool append(const char* begin, const char* end, bool ascii, QString& out) {
        const QByteArrayView bytes(begin, end - begin);
        if (ascii) {
            out += QLatin1StringView(bytes);
            return true;
        }
        out += m_decoder.decode(bytes);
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
                const auto it = m_sharedKeys.find(raw);
                if (it != m_sharedKeys.end()) {
                    out = it->second;
                    return true;
                }
            }
            if (!decode(raw.begin(), raw.end(), ascii, out))
                return false;
            if (isKey && m_sharedKeys.size() < size_t(kMaxSharedKeys))
                m_sharedKeys.emplace(raw, out);
            return true;
        }
        // With escapes: built piece by piece in a string of its own (rare in replies).
        QString s;
        if (!append(begin, m_p, ascii, s))
            return false;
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
                if (!append(runStart, m_p, runAscii, s))
                    return false;
                continue;
            }
            if (++m_p == m_end)
                return false;
            const char escape = *m_p++;
            if (escape == 'u') {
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
                continue;
            }
            const char plain = unescaped(escape);
            if (!plain)
                return false;
            s += QLatin1Char(plain);
        }
        return false;
    }

    const char* m_p;
    const char* m_end;
    TextBlocks m_texts;
    int m_depth = 0;
    ReaderState::SharedKeys& m_sharedKeys;
    std::array<Shape, kShapeDepths>& m_shapes;
    std::vector<QVariant>& m_values;
    std::vector<QString>& m_keys;
    std::vector<QByteArrayView>& m_raw;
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
    return JSONValue(QByteArrayView(utf8));
}

QVariant JsonHandler::JSONValue(QByteArrayView utf8) {
    thread_local ReaderState shared;
    std::optional<ReaderState> own; // only for a read inside a read
    ReaderState& state = shared.busy ? own.emplace() : shared;
    state.busy = true;
    QVariant result = Reader(utf8.begin(), utf8.end(), state).document();
    state.reset();
    state.busy = false;
    return result;
}
