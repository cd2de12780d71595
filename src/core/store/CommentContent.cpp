#include "core/store/CommentContent.h"

namespace CommentContent {
namespace {
const QString kSeparator = QStringLiteral("ξξξ");

// The text of j before its first ":" (all of it without one).
QString beforeFirstColon(const QString& j) {
    return j.section(u':', 0, 0);
}

// The quoted part that the detail and the list take apart: the first part, or the first two
// joined.
QString joinedHead(const QString& u) {
    const QStringList parts = split(u);
    return parts.size() < 2 ? parts.value(0) : parts.at(0) + parts.at(1);
}
} // namespace

QString separator() {
    return kSeparator;
}

QStringList split(const QString& content) {
    return content.split(kSeparator, Qt::KeepEmptyParts);
}

QString ownText(const QString& content) {
    return split(content).value(0);
}

QString replyFormat(const QString& reply, const QString& quoted) {
    return reply + kSeparator + QStringLiteral("||") + quoted;
}

QString quoteFormat(const QString& name, const QString& quote) {
    return name + QStringLiteral(":") + kSeparator + quote;
}

QString build(const QString& reply, const QString& name, const QString& quote) {
    return replyFormat(reply, quoteFormat(name, quote));
}

QString replyPrefix(const QString& name) {
    return QStringLiteral("@") + name + QStringLiteral(":");
}

QString replyText(const QString& typed, const QString& name) {
    const QString prefix = replyPrefix(name);
    return typed.startsWith(prefix) ? typed.mid(prefix.size()) : typed;
}

QString detailReply(const QString& typed, const QString& name, const QString& content) {
    const QString j = joinedHead(quoteFormat(name, content));
    const QString n = beforeFirstColon(j);
    const QString q = j.section(u':', -1);
    return replyFormat(replyText(typed, name), quoteFormat(n, q));
}

QString listReply(const QString& typed, const QString& name, const QString& content) {
    const QString j = joinedHead(name + QStringLiteral(":") + content);
    const QString n = beforeFirstColon(j);
    // Between the first and the second ":", to the end without a second; none without a first.
    const QString q = j.contains(u':') ? j.section(u':', 1, 1) : QString();
    QString m = quoteFormat(n, q);
    const qsizetype cut = m.indexOf(QStringLiteral("||"));
    if (cut >= 0)
        m.truncate(cut);
    return replyFormat(replyText(typed, name), m);
}

QString messageReply(const QString& typed, const QString& name, const QString& content) {
    return build(typed, name, ownText(content));
}

QColor nameColour(bool night) {
    // The day's blue is as light as the night grey: a dark blue stands out from it.
    return night ? QColor(0, 40, 120) : QColor(53, 145, 250);
}

QColor quoteColour(bool night) {
    // The day's grey is the night background itself.
    return night ? QColor(Qt::white) : QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}

CellText cellText(const QString& content, bool night) {
    const QStringList parts = split(content);
    if (parts.size() != 3)
        return {content, {}};
    CellText cell{parts.join(QString()), {}};
    const int own = int(parts.at(0).size());
    const int head = int(parts.at(1).size());
    const int quote = int(parts.at(2).size());
    if (head > 0)
        cell.colours.append({own, head, nameColour(night)});
    if (quote > 0)
        cell.colours.append({own + head, quote, quoteColour(night)});
    return cell;
}

MessageText messageText(const QString& content) {
    const QStringList parts = split(content);
    MessageText m;
    m.own = parts.value(0);
    if (parts.size() >= 3) {
        m.hasQuote = true;
        m.quoteHead = QString(parts.at(1)).replace(QStringLiteral("||"), QStringLiteral("@"));
        m.quote = parts.at(2);
    }
    return m;
}
} // namespace CommentContent
