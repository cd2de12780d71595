/*
 * Runs each keyring operation as a QtKeychain job, synchronously. run() starts the job, spins a
 * local event loop until the job finishes or a fifteen-second timer expires, and copies the result
 * into an Outcome. The three public operations turn that outcome into their return values: they
 * keep the last error text and log a warning on failure. A missing entry counts as success for
 * reads and removals.
 */
#include "platform/services/SecureStore.h"

#include "platform/services/Config.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
// A keyring that never answers must not freeze the application for good.
constexpr int kTimeoutMs = 15000;

// The defaults describe a time-out. If the finished handler never runs, the caller sees OtherError
// with this text.
struct Outcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText = QStringLiteral("the keyring did not answer");
    QString value;
};

// Runs the job and waits for it. The job deletes itself when done, so a late answer after a
// time-out touches nothing of ours.
Outcome run(QKeychain::Job* job) {
    Outcome outcome;
    QEventLoop loop;
    job->setAutoDelete(true);
    // QtKeychain is told not to fall back to plain-text storage when no keyring is available.
    job->setInsecureFallback(false);
    // Captures locals by reference, but the connection has loop as its context. It is dropped when
    // run() returns, so a late finished signal cannot write into the gone outcome.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* j) {
        outcome.error = j->error();
        outcome.errorText = j->errorString();
        // Only read jobs carry a value; for writes and deletes the value stays empty.
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j))
            outcome.value = read->textData();
        loop.quit();
    });
    // A timer of this wait's own, gone with it: no single shot stays pending after the answer.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(kTimeoutMs);
    job->start();
    // User input is held back so no click can re-enter the store while it waits. Timers and the
    // job's own signals still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}
} // namespace

// An empty service name falls back to the configured one, with a built-in default when the
// configuration lacks it.
SecureStore::SecureStore(const QString& service)
    : m_service(service.isEmpty() ? Config::instance().string(QStringLiteral("keychain/service"),
                                                              QStringLiteral("lanfeng-news"))
                                  : service) {}

bool SecureStore::set(const QString& name, const QString& value) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(name);
    job->setTextData(value);
    const Outcome o = run(job);
    if (o.error != QKeychain::NoError) {
        m_lastError = o.errorText;
        qWarning("SecureStore: cannot store \"%s\" in the keyring (%s); it was not saved",
                 qPrintable(name), qPrintable(o.errorText));
        return false;
    }
    m_lastError.clear();
    return true;
}

QString SecureStore::get(const QString& name, bool* ok) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(name);
    const Outcome o = run(job);
    // A missing entry is not a failure. ok is true and the result is a null string, which is how
    // callers tell "nothing stored" from a keyring error.
    if (o.error == QKeychain::EntryNotFound) {
        m_lastError.clear();
        if (ok)
            *ok = true;
        return {};
    }
    if (o.error != QKeychain::NoError) {
        m_lastError = o.errorText;
        qWarning("SecureStore: cannot read \"%s\" from the keyring (%s)", qPrintable(name),
                 qPrintable(o.errorText));
        if (ok)
            *ok = false;
        return {};
    }
    m_lastError.clear();
    if (ok)
        *ok = true;
    return o.value;
}

bool SecureStore::remove(const QString& name) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(name);
    const Outcome o = run(job);
    // EntryNotFound is accepted here, so removing the same name twice succeeds both times.
    if (o.error != QKeychain::NoError && o.error != QKeychain::EntryNotFound) {
        m_lastError = o.errorText;
        qWarning("SecureStore: cannot remove \"%s\" from the keyring (%s)", qPrintable(name),
                 qPrintable(o.errorText));
        return false;
    }
    m_lastError.clear();
    return true;
}
