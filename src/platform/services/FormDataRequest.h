#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// One file part of a multipart form.
struct FormDataFile {
    QString name;     // the form field
    QString fileName; // as the server is told
    QString contentType;
    QByteArray data;
};

// What came back: any HTTP answer counts as an answer (ok); only no answer at all (no
// connection, a dropped connection, the time-out, an address that is not http or https) is a
// failure, with its reason.
struct FormDataReply {
    bool ok = false;
    int httpStatus = 0;
    QByteArray data;
    QString error;
};

// A multipart/form-data POST: form values, then files. The completion runs on the main thread,
// after the call has returned, and never once the context is gone.
namespace FormDataRequest {
constexpr int kDefaultTimeoutMs = 60000;
using Completion = std::function<void(const FormDataReply& reply)>;

void post(const QUrl& url, const QVariantMap& fields, const QList<FormDataFile>& files,
          QObject* context, Completion done, int timeoutMs = kDefaultTimeoutMs);
} // namespace FormDataRequest
