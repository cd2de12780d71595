/*
 * Turns one comment entry of a decoded reply into strings and answers questions about it. The
 * constructor reads ten fixed keys through text. text turns each value into a string, so a field
 * reads the same whether the server sent text, a number or a bool. isStaff, avatarUrl and
 * isNewReplyTo then work only on those stored strings.
 */
#include "news/CommentRecord.h"

#include <QLocale>

CommentRecord::CommentRecord(const QVariant& record) {
    const QVariantMap map = record.toMap();
    id = text(map.value(QStringLiteral("id")));
    jobNumber = text(map.value(QStringLiteral("jobNumber")));
    nickname = text(map.value(QStringLiteral("nickname")));
    userName = text(map.value(QStringLiteral("userName")));
    photo = text(map.value(QStringLiteral("photo")));
    content = text(map.value(QStringLiteral("content")));
    time = text(map.value(QStringLiteral("time")));
    dingCount = text(map.value(QStringLiteral("dingCount")));
    bhfJobNumber = text(map.value(QStringLiteral("bhfJobNumber")));
    args5 = text(map.value(QStringLiteral("args5")));
}

QString CommentRecord::text(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses the shortest round-trip form, so 2.5 gives "2.5" and 3.0 gives "3".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        // Null values, lists, maps and every other type give an empty string.
        return {};
    }
}

bool CommentRecord::isStaff() const {
    return jobNumber.left(2).compare(QLatin1String("jz"), Qt::CaseInsensitive) == 0;
}

QUrl CommentRecord::avatarUrl(const QString& serverBase) const {
    if (photo.isEmpty())
        return {};
    // A staff photo is a path joined to serverBase; any other photo must already be a full URL.
    const QUrl url(isStaff() ? serverBase + photo : photo);
    const QString scheme = url.scheme().toLower();
    // Only an absolute http or https URL with a host is returned; anything else gives an empty
    // QUrl.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

bool CommentRecord::isNewReplyTo(const QString& userJobNumber) const {
    bool ok = false;
    const int state = args5.trimmed().toInt(&ok);
    // True only when this record answers the given job number and args5 parses as the number 2. An
    // empty job number never matches, so a record with an empty bhfJobNumber is never reported.
    return !userJobNumber.isEmpty() && bhfJobNumber == userJobNumber && ok && state == 2;
}
