// Arbitrary bytes through the reply path: clean-up, JSON reader, envelope and value readers.
// Besides "nothing crashes, nothing hangs" it checks that the clean-up equals its plain
// definition and that every tree our reader accepts is the tree Qt's reader gives.
#include "core/net/JsonHandler.h"
#include "core/net/Reply.h"
#include "core/net/StringCommon.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
QByteArray referenceCleanUp(QByteArray s) {
    s.replace('\r', "").replace('\n', "").replace('\t', "");
    s.replace("&gt;", ">").replace("&lt;", "<").replace("&amp;", "&").replace("&nbsp;", " ");
    return s;
}

// Qt's reader drops byte-order marks that start a text without escapes and keeps them
// otherwise; ours keeps them. Trees are compared without them.
QString withoutBoms(QString s) {
    qsizetype n = 0;
    while (n < s.size() && s.at(n) == QChar(0xFEFF))
        ++n;
    return n ? s.mid(n) : s;
}

QVariant withoutBoms(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString:
        return withoutBoms(v.toString());
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : v.toList())
            list.append(withoutBoms(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap in = v.toMap();
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            map.insert(withoutBoms(it.key()), withoutBoms(it.value()));
        return map;
    }
    default:
        return v;
    }
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_reply: %s\n", what);
    std::abort();
}

void readEverything(const QVariant& v, int depth = 0) {
    if (depth > 600)
        return;
    (void)Reply::isSuccess(v);
    (void)Reply::isSuccess(v, QStringLiteral("state"));
    (void)Reply::status(v);
    (void)Reply::message(v);
    (void)Reply::integer(v, QStringLiteral("pageTotal"));
    (void)Reply::object(v, QStringLiteral("pageMap"));
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        if (!text.isNull() && text.utf16()[text.size()] != 0)
            fail("a text is not ended by a zero");
    }
    const QVariantMap map = v.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        (void)Reply::text(it.value());
        readEverything(it.value(), depth + 1);
    }
    if (v.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : v.toList())
            readEverything(item, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray cleaned = StringCommon::ignoreHTMLSpecialString(body);
    if (cleaned != referenceCleanUp(body))
        fail("clean-up differs from its definition");
    static QByteArray buffer; // reused from input to input, as the reply path does
    if (StringCommon::ignoreHTMLSpecialString(QByteArrayView(body), buffer) && buffer != cleaned)
        fail("clean-up into a reused buffer differs");

    // The tree of the previous input is kept over this read, which must not change its texts.
    static QVariant previous;
    static QVariant previousQt;
    static bool previousWithBoms = false;
    const QVariant ours = JsonHandler::JSONValue(cleaned);
    if (previousWithBoms ? withoutBoms(previous) != withoutBoms(previousQt)
                         : previous != previousQt)
        fail("a later read changed an earlier tree");
    previous = QVariant();
    previousQt = QVariant();
    if (ours.isValid()) {
        QJsonParseError error;
        const QJsonDocument qt = QJsonDocument::fromJson(cleaned, &error);
        if (error.error != QJsonParseError::NoError)
            fail("accepted what Qt's reader rejects");
        const QVariant qtTree = qt.toVariant();
        previousWithBoms = qtTree != ours;
        if (previousWithBoms && withoutBoms(qtTree) != withoutBoms(ours))
            fail("tree differs from Qt's reader");
        previous = ours;
        previousQt = qtTree;
    }
    readEverything(ours);

    if (size < 4096 && size > 0 && data[0] == '<')
        (void)StringCommon::ignoreDotNetSpecialString(QString::fromUtf8(body));
    return 0;
}
