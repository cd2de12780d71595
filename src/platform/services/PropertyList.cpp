/*
 * Reads and writes XML property lists that hold one root value inside a plist element. Reader
 * walks a QXmlStreamReader recursively: value() dispatches on the element name to dict(), array()
 * or a scalar parser. Each of these returns an invalid QVariant on failure, keeps the first
 * failure message in m_message, and parse() reports it with the reader's line number. writeValue()
 * does the reverse, mapping QVariant types to elements and refusing any other type. Both
 * directions give up past kMaxDepth nesting levels. write() serializes fully before touching the
 * file, then claims the path and commits through QSaveFile.
 */
#include "platform/services/PropertyList.h"

#include "platform/services/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

namespace {
// Deeper nesting than any real store has; keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 256;

// A null error pointer means the caller wants no message.
void fail(QString* error, const QString& message) {
    if (error)
        *error = message;
}

class Reader {
public:
    explicit Reader(const QByteArray& xml) : m_xml(xml) {}

    QVariant parse(QString* error) {
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("plist"))
            return failed(error, QStringLiteral("not a property list"));
        if (!m_xml.readNextStartElement())
            return failed(error, QStringLiteral("property list holds no value"));
        QVariant root = value(0);
        if (!root.isValid())
            return failed(error, m_message);
        // A second start element after the root value is an error. The loop below then reads to
        // the end, so malformed trailing XML is still reported.
        if (m_xml.readNextStartElement())
            return failed(error, QStringLiteral("property list holds more than one value"));
        while (!m_xml.atEnd() && !m_xml.hasError())
            m_xml.readNext();
        if (m_xml.hasError())
            return failed(error, m_xml.errorString());
        return root;
    }

private:
    QVariant failed(QString* error, const QString& message) {
        QString text = message;
        // The reader's own XML error, when it has one, wins over the given message because it says
        // why parsing stopped.
        if (m_xml.hasError() && text != m_xml.errorString())
            text = m_xml.errorString();
        fail(error, QStringLiteral("%1 (line %2)").arg(text).arg(m_xml.lineNumber()));
        return {};
    }

    QVariant bad(const QString& message) {
        // Only the first failure is kept; outer dict and array levels return the invalid value
        // without overwriting it.
        if (m_message.isEmpty())
            m_message = m_xml.hasError() ? m_xml.errorString() : message;
        return {};
    }

    QString text() {
        // ErrorOnUnexpectedElement turns a child element inside a text element into an XML error,
        // which makes text() return a null string.
        const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        return m_xml.hasError() ? QString() : t;
    }

    // Reads the element the reader stands on; leaves it on that element's end.
    QVariant value(int depth) {
        if (depth > kMaxDepth)
            return bad(QStringLiteral("nesting too deep"));
        const QStringView name = m_xml.name();
        if (name == QLatin1String("dict"))
            return dict(depth);
        if (name == QLatin1String("array"))
            return array(depth);
        if (name == QLatin1String("string")) {
            const QString s = text();
            if (m_xml.hasError())
                return bad({});
            // An empty string element reads as a null QString and is returned as an empty,
            // non-null one.
            return s.isNull() ? QString(QLatin1String("")) : s;
        }
        if (name == QLatin1String("integer"))
            return integer();
        if (name == QLatin1String("real"))
            return real();
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool b = name == QLatin1String("true");
            // Booleans must be empty apart from whitespace: "<true> </true>" is accepted,
            // "<true>1</true>" is not.
            if (!text().trimmed().isEmpty() || m_xml.hasError())
                return bad(QStringLiteral("boolean with content"));
            return b;
        }
        if (name == QLatin1String("date")) {
            const QDateTime d = QDateTime::fromString(text().trimmed(), Qt::ISODate);
            if (!d.isValid())
                return bad(QStringLiteral("malformed date"));
            // Dates come back in UTC, the same form writeValue() emits.
            return d.toUTC();
        }
        if (name == QLatin1String("data")) {
            QByteArray b64 = text().toLatin1();
            // Whitespace, including the line breaks of formatted output, is stripped before strict
            // base64 decoding.
            b64.erase(std::remove_if(b64.begin(), b64.end(),
                                     [](char c) { return QChar::isSpace(uchar(c)); }),
                      b64.end());
            const auto decoded =
                QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
            // The decoding result converts to false when decoding was aborted on a bad character.
            if (!decoded || m_xml.hasError())
                return bad(QStringLiteral("malformed data"));
            return decoded.decoded;
        }
        return bad(QStringLiteral("unknown element <%1>").arg(name));
    }

    QVariant dict(int depth) {
        QVariantMap map;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("key"))
                return bad(QStringLiteral("dict entry without key"));
            const QString key = text();
            if (m_xml.hasError())
                return bad({});
            if (!m_xml.readNextStartElement())
                return bad(QStringLiteral("key without value"));
            QVariant v = value(depth + 1);
            // The child already recorded its failure, so the dict only passes the invalid value
            // up.
            if (!v.isValid())
                return {};
            // A repeated key overwrites the earlier value.
            map.insert(key, v);
        }
        if (m_xml.hasError())
            return bad({});
        return map;
    }

    QVariant array(int depth) {
        QVariantList list;
        while (m_xml.readNextStartElement()) {
            QVariant v = value(depth + 1);
            if (!v.isValid())
                return {};
            list.append(v);
        }
        if (m_xml.hasError())
            return bad({});
        return list;
    }

    QVariant integer() {
        const QString t = text().trimmed();
        bool ok = false;
        // The signed parse comes first; 18446744073709551615 overflows it and is read as unsigned,
        // while anything below the qlonglong range fails both parses.
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
        const qulonglong u = t.toULongLong(&ok);
        if (ok)
            return u;
        return bad(QStringLiteral("malformed integer"));
    }

    QVariant real() {
        // Lowercasing makes the special names case-insensitive, so "NaN", "INF" and "+Infinity"
        // are accepted.
        const QString t = text().trimmed().toLower();
        if (t == QLatin1String("nan"))
            return std::nan("");
        if (t == QLatin1String("inf") || t == QLatin1String("+inf") ||
            t == QLatin1String("infinity") || t == QLatin1String("+infinity"))
            return HUGE_VAL;
        if (t == QLatin1String("-inf") || t == QLatin1String("-infinity"))
            return -HUGE_VAL;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return bad(QStringLiteral("malformed real"));
        return d;
    }

    QXmlStreamReader m_xml;
    QString m_message;
};

bool writeValue(QXmlStreamWriter& w, const QVariant& v, int depth, QString* error) {
    if (depth > kMaxDepth) {
        fail(error, QStringLiteral("nesting too deep"));
        return false;
    }
    switch (v.typeId()) {
    // A hash is converted to a map, so its keys are written in sorted order.
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = v.toMap();
        w.writeStartElement(QStringLiteral("dict"));
        for (auto it = map.begin(); it != map.end(); ++it) {
            w.writeTextElement(QStringLiteral("key"), it.key());
            if (!writeValue(w, it.value(), depth + 1, error))
                return false;
        }
        w.writeEndElement();
        return true;
    }
    case QMetaType::QVariantList:
    // A QStringList becomes an array of string elements through toList().
    case QMetaType::QStringList: {
        const QVariantList list = v.toList();
        w.writeStartElement(QStringLiteral("array"));
        for (const QVariant& item : list)
            if (!writeValue(w, item, depth + 1, error))
                return false;
        w.writeEndElement();
        return true;
    }
    case QMetaType::QString:
    case QMetaType::QChar:
        w.writeTextElement(QStringLiteral("string"), v.toString());
        return true;
    case QMetaType::Bool:
        // Booleans are written as empty elements, the form the reader requires.
        w.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        // Signed types widen to qlonglong and unsigned ones to qulonglong, so the reader's
        // signed-then-unsigned parse restores the full range.
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toLongLong()));
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toULongLong()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        QString t;
        if (std::isnan(d))
            t = QStringLiteral("nan");
        else if (std::isinf(d))
            t = d > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
        else
            t = QString::number(d, 'g', QLocale::FloatingPointShortest);
        w.writeTextElement(QStringLiteral("real"), t);
        return true;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A QDate becomes midnight UTC of that day, so it reads back as a QDateTime, not a QDate.
        const QDateTime d = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay(Qt::UTC)
                                                           : v.toDateTime().toUTC();
        if (!d.isValid()) {
            fail(error, QStringLiteral("invalid date"));
            return false;
        }
        w.writeTextElement(QStringLiteral("date"), d.toString(Qt::ISODate));
        return true;
    }
    case QMetaType::QByteArray:
        // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
        w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
        return true;
    default:
        // An unset value or a type with no element here, such as QUrl, aborts the whole write with
        // a message.
        fail(error, v.isValid() ? QStringLiteral("no property-list type for %1").arg(v.typeName())
                                : QStringLiteral("unset value"));
        return false;
    }
}
} // namespace

namespace PropertyList {
QVariant fromData(const QByteArray& xml, QString* error) {
    return Reader(xml).parse(error);
}

QVariant read(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return {};
    }
    // An empty or unreadable file fails inside parse() as "not a property list".
    return fromData(file.readAll(), error);
}

QByteArray toData(const QVariant& value, QString* error) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    if (!writeValue(w, value, 0, error))
        return {};
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool write(const QString& path, const QVariant& value, QString* error) {
    const QByteArray bytes = toData(value, error);
    // A successful result always holds the declaration and the plist element, so an empty one can
    // only mean failure.
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the old file as it was.
    QSaveFile file(path);
    // claim() runs before open(), so a symbolic link standing at path is moved aside instead of
    // being written through.
    if (!Paths::claim(path) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}
} // namespace PropertyList
