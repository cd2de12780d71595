#include "core/net/JsonHandler.h"

#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {
namespace dom = simdjson::dom;

constexpr size_t kMaxDepth = 512;
constexpr size_t kMaxSharedKeys = 1024;
// The parser's buffers are several times the text's size: kept for the next reply up to this
// size of text, given back after a larger one.
constexpr size_t kKeepCapacity = 2 << 20;

// Qt 6.4's QVariant only copies a value in; moving it into a variant made for its type spares
// the reference count a round trip on every string, list and map of the tree.
template <typename T> QVariant moved(T&& value) {
    static_assert(!std::is_reference_v<T>, "pass an rvalue");
    QVariant v{QMetaType::fromType<T>()};
    v.setValue(std::move(value));
    return v;
}

// What a reader keeps from reply to reply on one thread.
struct ReaderState {
    std::unique_ptr<dom::parser> parser;
    std::unique_ptr<char[]> text; // the text with the padding simdjson reads past its end
    size_t textCapacity = 0;
    std::string widened;
    // The keys of one reply as strings: the objects of a list repeat them, and share them.
    std::unordered_map<std::string_view, QString> keys;

    // Copies [data, data + n) into the padded buffer.
    const char* pad(const char* data, size_t n) {
        if (textCapacity < n + simdjson::SIMDJSON_PADDING) {
            textCapacity = n + simdjson::SIMDJSON_PADDING;
            text = std::make_unique_for_overwrite<char[]>(textCapacity);
        }
        std::memcpy(text.get(), data, n);
        std::memset(text.get() + n, 0, simdjson::SIMDJSON_PADDING);
        return text.get();
    }

    // Null when memory ran out.
    dom::parser* readyParser() {
        if (!parser) {
            parser = std::make_unique<dom::parser>();
            // simdjson counts a value inside the deepest array or object as a level of its own;
            // the converter refuses an empty one past the limit. Growing keeps the depth.
            if (parser->allocate(dom::MINIMAL_DOCUMENT_CAPACITY, kMaxDepth + 1))
                parser.reset();
        }
        return parser.get();
    }

    void release() {
        keys.clear();
        if (parser && parser->capacity() > kKeepCapacity)
            parser.reset();
        if (textCapacity > kKeepCapacity) {
            text.reset();
            textCapacity = 0;
        }
        if (widened.capacity() > kKeepCapacity)
            std::string().swap(widened);
    }
};

// One number of a JSON text: [begin, integerEnd) the sign and integer digits, [begin, end) the
// whole number.
struct NumberToken {
    size_t begin, integerEnd, end;
    bool whole; // no fraction, no exponent
};

// Calls found(token) for each number outside the texts of in, tracking quotes as a JSON reader
// does; stops when found returns false.
template <typename Found> void forEachNumber(std::string_view in, Found found) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t n = in.size();
    bool inString = false;
    for (size_t i = 0; i < n;) {
        const char c = in[i];
        if (inString) {
            i += c == '\\' ? 2 : 1;
            inString = c != '"';
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            inString = c == '"';
            ++i;
            continue;
        }
        NumberToken t{i, 0, 0, true};
        if (c == '-')
            ++i;
        while (i < n && isDigit(in[i]))
            ++i;
        t.integerEnd = i;
        if (i < n && in[i] == '.') {
            t.whole = false;
            for (++i; i < n && isDigit(in[i]);)
                ++i;
        }
        if (i < n && (in[i] == 'e' || in[i] == 'E')) {
            t.whole = false;
            ++i;
            if (i < n && (in[i] == '+' || in[i] == '-'))
                ++i;
            while (i < n && isDigit(in[i]))
                ++i;
        }
        t.end = i;
        if (i == t.begin + 1 && c == '-')
            continue; // a lone sign
        if (!found(t))
            return;
    }
}

// simdjson refuses integers beyond 64 bits, which replies have always read as the doubles they
// stand for: each such integer gets a ".0". Only whole numbers outside texts change, so a text
// the parser then accepts differs from the reply in nothing else. False when there was none.
bool widenBigIntegers(std::string_view in, std::string& out) {
    out.clear();
    size_t copied = 0;
    forEachNumber(in, [&](const NumberToken& t) {
        if (!t.whole)
            return true;
        const char* first = in.data() + t.begin;
        const char* last = in.data() + t.integerEnd;
        std::from_chars_result r;
        if (*first == '-') {
            qint64 v = 0;
            r = std::from_chars(first, last, v);
        } else {
            quint64 v = 0;
            r = std::from_chars(first, last, v);
        }
        if (r.ec == std::errc::result_out_of_range) {
            out.append(in.data() + copied, t.integerEnd - copied);
            out += ".0";
            copied = t.integerEnd;
        }
        return true;
    });
    if (copied == 0)
        return false;
    out.append(in.data() + copied, in.size() - copied);
    return true;
}

// simdjson reads a number too small for a double as zero; replies have always refused it, as
// Qt's reader does.
bool hasUnderflow(std::string_view in) {
    bool underflow = false;
    forEachNumber(in, [&](const NumberToken& t) {
        double d = 0;
        const char* first = in.data() + t.begin;
        underflow = !t.whole && std::from_chars(first, in.data() + t.end, d).ec ==
                                    std::errc::result_out_of_range;
        return !underflow;
    });
    return underflow;
}

// Builds Qt's tree from simdjson's. The text is known to be valid here: only the nesting can
// be too deep.
class Converter {
public:
    explicit Converter(std::unordered_map<std::string_view, QString>& keys) : m_keys(keys) {}

    bool tooDeep() const { return m_tooDeep; }
    // A number with a fraction or exponent read as zero: it may have been too small.
    bool sawZero() const { return m_sawZero; }

    QVariant value(dom::element e) {
        switch (e.type()) {
        case dom::element_type::OBJECT:
            return object(e.get_object().value_unsafe());
        case dom::element_type::ARRAY:
            return array(e.get_array().value_unsafe());
        case dom::element_type::STRING:
            return moved(text(e.get_string().value_unsafe()));
        case dom::element_type::INT64:
            return qlonglong(e.get_int64().value_unsafe());
        case dom::element_type::UINT64: // only above the range of qint64
            return number(double(e.get_uint64().value_unsafe()));
        case dom::element_type::DOUBLE: {
            const double d = e.get_double().value_unsafe();
            m_sawZero = m_sawZero || d == 0;
            return number(d);
        }
        case dom::element_type::BOOL:
            return e.get_bool().value_unsafe();
        case dom::element_type::NULL_VALUE:
            return QVariant::fromValue(nullptr);
        }
        return {};
    }

private:
    static QString text(std::string_view s) {
        // fromUtf8 would drop a byte-order mark that starts the text; the text keeps it.
        if (s.starts_with("\xEF\xBB\xBF"))
            return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
                .decode(QByteArrayView(s.data(), qsizetype(s.size())));
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }

    // Whole numbers come out as integers, as Qt's own reader gives them.
    static QVariant number(double d) {
        if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return qlonglong(d);
        return d;
    }

    QString key(std::string_view raw) {
        if (const auto it = m_keys.find(raw); it != m_keys.end())
            return it->second;
        QString k = text(raw);
        if (m_keys.size() < kMaxSharedKeys)
            m_keys.emplace(raw, k);
        return k;
    }

    QVariant object(dom::object o) {
        const Level level(*this);
        if (m_tooDeep)
            return {};
        // Keys mostly come sorted: the end as hint makes that one comparison. The last of equal
        // keys wins, as in Qt's reader.
        std::map<QString, QVariant> members;
        for (const dom::key_value_pair field : o)
            members.insert_or_assign(members.end(), key(field.key), value(field.value));
        return moved(QVariantMap(std::move(members)));
    }

    QVariant array(dom::array a) {
        const Level level(*this);
        if (m_tooDeep)
            return {};
        QVariantList list;
        list.reserve(qsizetype(a.size()));
        for (const dom::element item : a)
            list.append(value(item));
        return moved(std::move(list));
    }

    // One level of nesting, while an array or object is read.
    struct Level {
        explicit Level(Converter& c) : converter(c) {
            if (++converter.m_depth > kMaxDepth)
                converter.m_tooDeep = true;
        }
        ~Level() { --converter.m_depth; }
        Converter& converter;
    };

    std::unordered_map<std::string_view, QString>& m_keys;
    size_t m_depth = 0;
    bool m_tooDeep = false;
    bool m_sawZero = false;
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
    std::string_view text(utf8.data(), size_t(utf8.size()));
    // A UTF-8 byte-order mark may lead.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // simdjson stops at a zero byte; JSON has none outside an escape.
    if (text.empty() || std::memchr(text.data(), 0, text.size()))
        return {};

    thread_local ReaderState state;
    dom::parser* parser = state.readyParser();
    if (!parser)
        return {};
    dom::element root;
    simdjson::error_code error =
        parser->parse(state.pad(text.data(), text.size()), text.size(), false).get(root);
    if (error == simdjson::NUMBER_ERROR && widenBigIntegers(text, state.widened)) {
        const std::string& widened = state.widened;
        error = parser->parse(state.pad(widened.data(), widened.size()), widened.size(), false)
                    .get(root);
    }
    QVariant result;
    if (!error && (root.is_object() || root.is_array())) {
        Converter converter(state.keys);
        result = converter.value(root);
        if (converter.tooDeep() || (converter.sawZero() && hasUnderflow(text)))
            result = QVariant();
    }
    state.release();
    return result;
}
