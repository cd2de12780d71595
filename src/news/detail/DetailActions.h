#pragma once

#include "core/store/NewsModel.h"
#include "news/detail/CommentComposer.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>

class DetailComments;
class DetailFooter;
class FormClient;

// The detail page's requests and their replies: the favourite state and like count the footer
// starts from, the short comment list, and the actions on the item and its comments (like,
// favourite, share, up-vote, a new comment). The screen checks the user before each action.
class DetailActions : public QObject {
    Q_OBJECT
public:
    // model is the screen's own record, read at each request.
    DetailActions(QObject* parent, const NewsModel& model, DetailComments* comments);

    // The favourite state and like count; loaded runs after the reply, or after a failure.
    void isSaveNow(std::function<void()> loaded);
    const QString& goodNum() const { return m_goodNum; }
    bool isSave() const { return m_isSave; }

    // The footer whose like count, favourite mark and comment rows the replies update.
    void setFooter(DetailFooter* footer);
    // The first comments of the item for the footer's table; a footer built since then asks
    // for its own list.
    void requestComments(std::function<void(const QVariantList& records)> show);

    void clickZan();
    void collectionRequest();
    void myShare();
    void btnDingClick(int row);
    // Sends the comment; saved runs on the server's yes, before the message record is written.
    void submit(const CommentComposer::Draft& draft, std::function<void()> saved,
                std::function<void()> counted);

private:
    const NewsModel& m_model;
    DetailComments* m_comments;
    FormClient* m_formClient;
    QString m_goodNum;
    bool m_isSave = false;
    // Requests on their way, each sent once however often its control is tapped meanwhile.
    bool m_zanPending = false;
    bool m_savePending = false;
    QSet<QString> m_dinging; // comment ids
    QPointer<DetailFooter> m_footer;
};
