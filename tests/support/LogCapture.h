#pragma once

#include "platform/services/Config.h"
#include "platform/services/Log.h"

#include <QLoggingCategory>
#include <QStringList>

// Records every message logged while it lives, the app's diagnostics turned on unless told
// otherwise, to prove that no secret reaches the log: the secrets a test names, and every
// configured one (each key, id and secret of a service whatever its name, and any key whose name
// the log takes for a secret's, such as "weather/ak"). The handler before it still gets each
// one. One at a time.
class LogCapture {
public:
    explicit LogCapture(bool diagnostics = true) : m_diagnostics(diagnostics) {
        const Config& config = Config::instance();
        for (const QString& secret : config.secretValues())
            keepSecret(secret);
        // The log's own settings name secrets' fields; they hold none.
        for (const QString& key : config.keys())
            if (!key.startsWith(QLatin1String("log/")) &&
                Log::isSecretField(key.section(QLatin1Char('/'), -1)))
                keepSecret(config.string(key));
        if (m_diagnostics)
            QLoggingCategory::setFilterRules(QStringLiteral("lanfeng.diag.debug=true"));
        active() = this;
        m_previous = qInstallMessageHandler(&LogCapture::record);
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        active() = nullptr;
        if (m_diagnostics)
            QLoggingCategory::setFilterRules(QStringLiteral("lanfeng.diag.debug=false"));
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    QString text() const { return m_lines.join('\n'); }

    // A text that must never reach the log; leaked() names the first one that did, or is empty.
    void keepSecret(const QString& secret) {
        if (!secret.isEmpty() && !m_secrets.contains(secret))
            m_secrets << secret;
    }
    QString leaked() const {
        for (const QString& secret : m_secrets)
            for (const QString& line : m_lines)
                if (line.contains(secret))
                    return QStringLiteral("\"%1\" logged: %2").arg(secret, line);
        return {};
    }

private:
    static LogCapture*& active() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (LogCapture* capture = active()) {
            capture->m_lines << message;
            if (capture->m_previous)
                capture->m_previous(type, context, message);
        }
    }

    bool m_diagnostics;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QStringList m_secrets;
};
