#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// A request whose answer arrives in pieces: the response, each piece of the body, then the end
// (with an error text when no answer came; an answer of any HTTP status is not an error). Every
// callback runs on
// the main thread and none runs once the request is cancelled or destroyed. Only http and https
// addresses are sent; any other ends at once with an error.
class StreamRequest : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Callbacks {
        std::function<void(int httpStatus)> response;
        std::function<void(const QByteArray& piece)> data;
        std::function<void(const QString& error)> finished; // null error on success
    };

    explicit StreamRequest(QObject* parent = nullptr);
    ~StreamRequest() override;

    // Sends exactly the given headers and body.
    void post(const QUrl& url, const Headers& headers, const QByteArray& body, Callbacks callbacks,
              int timeoutMs = 60000);
    void cancel();
    bool isRunning() const;

private:
    void finish(const QString& error);

    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    Callbacks m_callbacks;
    bool m_responded = false;
};
