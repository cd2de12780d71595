#pragma once

#include "core/net/QXNetworkItem.h"
#include "core/net/ServerAction.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// The shared facade for server actions sent by name: the API base is added, the fields go as a
// form POST with the "加载中.." toast, and the parsed reply comes back. It also records a
// message-centre entry after a comment and opens the share sheet for a news item or an activity
// result. Main thread only.
class RequestInfoFromUrl : public QObject {
    Q_OBJECT
public:
    using SuccessBlock = ServerAction::SuccessBlock;
    using ErrorBlock = ServerAction::ErrorBlock;

    // The share type of an activity result; any other type shares a NewsModel.
    static constexpr const char* kActivityShareType = "1001";

    static RequestInfoFromUrl& sharedInstance();

    // Sends action (e.g. "activity/getActity_app.do") with fields; an earlier request keeps
    // running. Any block may be empty. When context is given and gone before the reply,
    // neither success nor error runs; stored, what an accepted reply changes in stored state,
    // runs all the same, before success; also for a reply with one of storedCodes, the statuses
    // besides 0 with which the action says it has made a change (the draw's prize).
    void requestInfoOfDictionary(const QVariantMap& dictionary, const QString& action,
                                 SuccessBlock success, ErrorBlock error, QObject* context = nullptr,
                                 SuccessBlock stored = {}, const QList<int>& storedCodes = {});

    // Records a message-centre entry for the signed-in user ("3" after a comment) and shows
    // "记录成功" or "记录失败".
    void onMessageHeader(const QString& header, const QString& messageType);

    // Opens the share sheet. content: a NewsModel, or for type "1001" a QVariantMap holding the
    // activity's "title" and "url". The outcome shows as an alert.
    void onMultiShareButtonClicked(const QString& type, const QVariant& content);

    // The item of the latest request (each new request replaces it).
    QXNetworkItem::Ptr netItem() const { return m_netItem; }

private:
    RequestInfoFromUrl() = default;
    QXNetworkItem::Ptr m_netItem;
};
