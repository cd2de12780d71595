#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QNetworkAccessManager;

// What a form request brought back.
struct FormReply {
    bool ok = false;
    QVariant json;   // the parsed reply (Json requests)
    QByteArray data; // the body as it came
    QString contentType;
    int httpStatus = 0; // 0 when no answer came
    QString error;      // why ok is false
};

// A second HTTP client for form POSTs. A Json request succeeds only when the answer has status
// 2xx, one of the content types "application/json", "text/json", "text/javascript" or
// "text/html", and a body that parses as JSON; a Raw request succeeds on any 2xx answer.
// Completions run on the main thread, after the call has returned, and never once the
// context object is gone. Only http and https addresses are sent.
class FormClient : public QObject {
    Q_OBJECT
public:
    enum ReplyKind { Json, Raw };
    using Completion = std::function<void(const FormReply& reply)>;
    static constexpr int kDefaultTimeoutMs = 60000;

    explicit FormClient(QObject* parent = nullptr);
    ~FormClient() override;

    // Sends fields as application/x-www-form-urlencoded (UTF-8, every reserved character
    // percent-encoded, "+" included). The request is abandoned after timeoutMs.
    void post(const QUrl& url, const QVariantMap& fields, ReplyKind kind, QObject* context,
              Completion done, int timeoutMs = kDefaultTimeoutMs);

    static QByteArray encodeForm(const QVariantMap& fields);
    static bool isAcceptedJsonType(const QString& contentType);

private:
    QNetworkAccessManager* m_manager;
};
