#pragma once

#include <QObject>
#include <QString>
#include <functional>

class NewsModel;

// Saving a comment on a news item, from the detail and from the comment list alike.
namespace CommentSave {
// Sends "newsfeedback/getNewsMessageSave_app.do" as the signed-in user: content, the item's id,
// bhfJobNumber (empty for a new comment). On the server's yes: the analytics event and
// counted() (the counts other screens keep), even once context is gone; then, while context
// lives, the toast "评论成功", saved() and the message record. A refusal or a failure is told in
// a toast while context lives, and changes nothing.
void send(const NewsModel& model, const QString& content, const QString& bhfJobNumber,
          QObject* context, std::function<void()> saved, std::function<void()> counted = {});
} // namespace CommentSave
