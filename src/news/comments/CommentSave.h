#pragma once

#include <QObject>
#include <QString>
#include <functional>

class NewsModel;

// Saving a comment on a news item, from the detail and from the comment list alike.
namespace CommentSave {
// Sends "newsfeedback/getNewsMessageSave_app.do" as the signed-in user: content, the item's id,
// bhfJobNumber (empty for a new comment). On the server's yes: the toast "评论成功", the
// analytics event, saved(), then the message record; a refusal or a failure is told in a toast.
// Nothing runs once context is gone.
void send(const NewsModel& model, const QString& content, const QString& bhfJobNumber,
          QObject* context, std::function<void()> saved);
} // namespace CommentSave
