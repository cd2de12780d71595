#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The usage-analytics client. Events are appended, one JSON object a line, to a log file in
// the caches folder: {"time", "event", "attributes", "appKey", "channel"}. Nothing is sent. The
// log stays within its configured size (analytics/logLimitBytes), its oldest lines going first.
class Analytics {
public:
    // The notification posted (through NotificationCenter) when the online configuration
    // has been fetched; its user info holds the online parameters (none here).
    static QString onlineConfigFinishedNotification();

    static void start(const QString& appKey, int reportPolicy, const QString& channel = {});
    static void setLogEnabled(bool enabled);
    static void setCrashReportEnabled(bool enabled);
    static void updateOnlineConfig();

    // Records one event with text attributes (other values are written as their text).
    static void event(const QString& name, const QVariantMap& attributes = {});

    static QString logFile();
    // The events recorded so far in this data folder, oldest first.
    static QList<QVariantMap> recordedEvents();
};
