#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

// One comment as the news server lists it (a record of "newsfeedback/feedback_applist.do"), or a
// message record of the message centre, which names its author "userName". Every field is text;
// a missing key, JSON null or a value of another kind leaves it null.
class CommentRecord {
public:
    CommentRecord() = default;
    explicit CommentRecord(const QVariant& record);

    QString id;
    QString jobNumber;
    QString nickname;
    QString userName;
    QString photo;
    QString content;
    QString time;
    QString dingCount;
    QString bhfJobNumber;
    QString args5;

    // A staff author: "jobNumber" starts with "jz" in any letter case.
    bool isStaff() const;
    // The avatar: for staff the server base followed directly by "photo", otherwise "photo" as it
    // stands. Empty unless the result is an http or https address with a host.
    QUrl avatarUrl(const QString& serverBase) const;
    // A reply addressed to jobNumber that its addressee has not opened yet ("args5" reads 2).
    bool isNewReplyTo(const QString& jobNumber) const;

    // Text of a reply value: text as it is, a number as its text, a boolean "1" or "0"; null for
    // anything else.
    static QString text(const QVariant& value);
};
