/*
 * Reads one server record into text fields and answers from them whether the author is staff,
 * where the avatar is, and whether the record is an unopened reply to a given user.
 */
#include "news/cells/CommentRecord.h"

#include "core/net/Reply.h"
#include "core/net/ServerAddress.h"

#include <QLocale>

// A record that is not a map reads as an empty map, which leaves every field null.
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
    return Reply::text(value);
}

bool CommentRecord::isStaff() const {
    return jobNumber.left(2).compare(QLatin1String("jz"), Qt::CaseInsensitive) == 0;
}

QUrl CommentRecord::avatarUrl(const QString& serverBase) const {
    if (photo.isEmpty())
        return {};
    const QString address = isStaff() ? serverBase + photo : photo;
    return ServerAddress::isWebAddress(address) ? QUrl(address) : QUrl();
}

bool CommentRecord::isNewReplyTo(const QString& userJobNumber) const {
    bool ok = false;
    // Spaces around the number are ignored, so " 2 " counts; text that is not a whole number fails
    // through ok.
    const int state = args5.trimmed().toInt(&ok);
    // An empty user job number is refused first, so a record with no addressee never matches it.
    return !userJobNumber.isEmpty() && bhfJobNumber == userJobNumber && ok && state == 2;
}
