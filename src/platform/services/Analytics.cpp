/*
 * Records analytics events as one compact JSON object per line in a log under the caches path and
 * reads them back. start and the two flags only store settings in a process-wide State guarded by
 * its mutex; event stamps each line with the current UTC time, the stored app key and channel,
 * appends it and then trims the log. The same mutex serialises appends, trims and reads of the
 * file, so they never overlap. The online config fetch only posts its finished notification.
 */
#include "platform/services/Analytics.h"

#include "platform/services/Config.h"
#include "platform/services/Dispatch.h"
#include "platform/services/Log.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>

namespace {
struct State {
    QMutex mutex;
    QString appKey;
    QString channel;
    int reportPolicy = 0;
    bool log = false;
    bool crashReports = false;
};

State& state() {
    static State s;
    return s;
}

// Past its limit the log keeps its newest whole lines that fill half of it, so that a trim comes
// once per half a limit of events rather than with every one. The kept lines replace the file in
// one step: a reader finds the old file or the new one, never a part.
void trimLog(const QString& path) {
    // A limit of zero or below turns trimming off.
    const qint64 limit = Config::instance().integer(QStringLiteral("analytics/logLimitBytes"));
    QFile file(path);
    if (limit <= 0 || file.size() <= limit || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray lines = file.readAll();
    file.close();
    // Example: limit 1000 and a 1200-byte file give from = 1200 - 500 = 700; if byte 699 is not a
    // newline, from moves past the next newline so the kept tail starts with a whole line, and
    // with no newline after it nothing is kept.
    qsizetype from = qMax<qsizetype>(0, lines.size() - limit / 2);
    if (from > 0 && lines.at(from - 1) != '\n') {
        const qsizetype end = lines.indexOf('\n', from);
        from = end < 0 ? lines.size() : end + 1;
    }
    QSaveFile kept(path);
    // QSaveFile writes to a temporary file that commit puts in place of the log.
    if (!Paths::claim(path) || !kept.open(QIODevice::WriteOnly) ||
        kept.write(lines.mid(from)) < 0 || !kept.commit())
        qWarning("Analytics: cannot trim the log: %s", qPrintable(kept.errorString()));
}
} // namespace

QString Analytics::onlineConfigFinishedNotification() {
    return QStringLiteral("AnalyticsOnlineConfigDidFinish");
}

void Analytics::start(const QString& appKey, int reportPolicy, const QString& channel) {
    QMutexLocker lock(&state().mutex);
    state().appKey = appKey;
    state().reportPolicy = reportPolicy;
    state().channel = channel;
    if (state().log)
        qCDebug(lcDiag, "Analytics: started, policy %d, channel \"%s\"", reportPolicy,
                qPrintable(channel));
}

void Analytics::setLogEnabled(bool enabled) {
    QMutexLocker lock(&state().mutex);
    state().log = enabled;
}

void Analytics::setCrashReportEnabled(bool enabled) {
    QMutexLocker lock(&state().mutex);
    state().crashReports = enabled;
}

void Analytics::updateOnlineConfig() {
    // There is no analytics server here: the fetch ends, without parameters, once the caller
    // has had the chance to observe it.
    Dispatch::main(
        [] { NotificationCenter::defaultCenter().post(onlineConfigFinishedNotification(), {}); });
}

void Analytics::event(const QString& name, const QVariantMap& attributes) {
    QJsonObject attrs;
    // Each value is stored as its string form; a value with no string conversion becomes an empty
    // string.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        attrs.insert(it.key(), it.value().toString());
    // Taken after the attributes are built and held through the append and the trim, so two events
    // never interleave and no read sees a trim under way.
    QMutexLocker lock(&state().mutex);
    const QJsonObject line{{"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                           {"event", name},
                           {"attributes", attrs},
                           {"appKey", state().appKey},
                           {"channel", state().channel}};
    QFile file(logFile());
    if (!Paths::claimFolder(Paths::cachesPath()) || !Paths::claim(logFile()) ||
        !file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n') < 0) {
        qWarning("Analytics: cannot record event \"%s\": %s", qPrintable(name),
                 qPrintable(file.errorString()));
        return;
    }
    file.close();
    // Runs after every successful append but rewrites the file only once it passes the limit.
    trimLog(logFile());
    if (state().log)
        qCDebug(lcDiag, "Analytics: event \"%s\"", qPrintable(name));
}

QString Analytics::logFile() {
    return Paths::cachesPath() + QStringLiteral("/analytics.jsonl");
}

QList<QVariantMap> Analytics::recordedEvents() {
    QMutexLocker lock(&state().mutex);
    QList<QVariantMap> events;
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return events;
    while (!file.atEnd()) {
        // A line that does not parse as a JSON object, such as a cut one, is skipped.
        const QJsonDocument doc = QJsonDocument::fromJson(file.readLine());
        if (doc.isObject())
            events << doc.object().toVariantMap();
    }
    return events;
}
