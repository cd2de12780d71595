/*
 * A single PushService, created on first use and never deleted, turns the phone's registration
 * calls into queued signals. Permission requests only record the types and answer on the next
 * event-loop pass. Device registration reads or creates the token on a pool thread, then reports
 * back on the application object's thread, setting m_registered before it emits. Incoming payloads
 * from AppEvents are passed on only while that flag is set, so a failed or absent registration
 * silences them. The badge number is kept at zero or above and is signalled only when it changes.
 */
#include "platform/services/PushService.h"

#include "platform/screens/AppEvents.h"
#include "platform/services/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThreadPool>

namespace {
// Token length in bytes. A stored file that decodes to any other length counts as absent and is
// replaced.
constexpr int kTokenBytes = 32;

QString tokenFile() {
    return Paths::dataDir() + QStringLiteral("/device-token");
}
} // namespace

PushService& PushService::instance() {
    // Never deleted, so the reference stays valid for the whole run.
    static PushService* service = new PushService;
    return *service;
}

PushService::PushService() {
    connect(&AppEvents::instance(), &AppEvents::remoteNotification, this,
            [this](const QVariantMap& payload) {
                // Without a registration the phone delivers nothing.
                if (m_registered)
                    emit remoteNotificationReceived(payload);
            });
}

void PushService::registerUserNotificationSettings(Types types) {
    m_types = types;
    // Queued so the signal arrives after this call returns, as the phone's delegate would, even
    // though no work is done.
    QMetaObject::invokeMethod(
        this, [this, types] { emit userNotificationSettingsRegistered(types); },
        Qt::QueuedConnection);
}

void PushService::registerForRemoteNotifications() {
    // The first registration writes the token to disk and waits for the disk: not on the event
    // loop, which is drawing the first screen then.
    QPointer<PushService> self(this);
    QThreadPool::globalInstance()->start([self] {
        QString error;
        const QByteArray token = deviceToken(&error);
        // Posted with the application object as context so the result is handled on its thread.
        // self is null there if the service was destroyed meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, token, error] {
                if (!self)
                    return;
                // An empty token means deviceToken could not keep it on disk. Registration is then
                // cleared, so later payloads are dropped.
                if (token.isEmpty()) {
                    self->m_registered = false;
                    emit self->failedToRegisterForRemoteNotifications(error);
                    return;
                }
                self->m_registered = true;
                emit self->registeredForRemoteNotifications(token);
            },
            Qt::QueuedConnection);
    });
}

void PushService::registerForRemoteNotificationTypes(Types types) {
    m_types = types;
    registerForRemoteNotifications();
}

QByteArray PushService::deviceToken(QString* error) {
    // Registrations may overlap on workers: one token is made, and every caller reads it.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    Paths::claim(tokenFile());
    QFile in(tokenFile());
    if (in.open(QIODevice::ReadOnly)) {
        // Hex text with its trailing newline trimmed. A damaged or short file decodes to the wrong
        // size and falls through to making a new token.
        const QByteArray token = QByteArray::fromHex(in.readAll().trimmed());
        if (token.size() == kTokenBytes)
            return token;
    }
    QByteArray token(kTokenBytes, Qt::Uninitialized);
    // Fresh bytes from the operating system's random source.
    QRandomGenerator::system()->generate(token.begin(), token.end());
    QSaveFile out(tokenFile());
    // QSaveFile writes a temporary and replaces the file only on commit, so a failed write leaves
    // any old file as it was. The new token is returned only once it is on disk, so a caller never
    // gets a token that the next call would replace.
    if (!out.open(QIODevice::WriteOnly) || out.write(token.toHex() + '\n') < 0 || !out.commit()) {
        if (error)
            *error = QStringLiteral("cannot keep the device token in %1: %2")
                         .arg(tokenFile(), out.errorString());
        return {};
    }
    return token;
}

QString PushService::tokenText(const QByteArray& token) {
    return QString::fromLatin1(token.toHex());
}

QString PushService::printedForm(const QByteArray& token) {
    QString text = QStringLiteral("<");
    const QByteArray hex = token.toHex();
    // Groups of 8 hex digits. 32 bytes give 64 digits, printed as 8 groups, e.g. bytes 0a 0b 0c 0d
    // 0e begin "<0a0b0c0d 0e". A length that is not a multiple of four bytes leaves a shorter last
    // group.
    for (qsizetype i = 0; i < hex.size(); i += 8) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QString::fromLatin1(hex.mid(i, 8));
    }
    return text + QLatin1Char('>');
}

void PushService::setApplicationIconBadgeNumber(int number) {
    // Negative numbers are stored as 0. For example, setting -3 while the badge is 0 changes
    // nothing and emits nothing.
    number = qMax(0, number);
    if (number == m_badge)
        return;
    m_badge = number;
    emit badgeNumberChanged(number);
}
