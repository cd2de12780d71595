/*
 * Builds the Qt application, reads the command line, loads the configuration and the optional data
 * folder, then prepares settings, keyboard and the wait indicator before the delegate starts the
 * launch sequence and the event loop runs. A failure of the configuration, the data folder or the
 * automation socket prints one line to stderr and returns exit code 2 before any window exists.
 * Settings are written back after the loop ends.
 */
#include "app/Application.h"

#include "app/AppDelegate.h"
#include "app/AppScreens.h"
#include "core/ui/WaitVC.h"
#include "platform/automation/AutomationServer.h"
#include "platform/services/Config.h"
#include "platform/services/Paths.h"
#include "platform/services/UserDefaults.h"
#include "platform/views/Keyboard.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFont>
#include <cstdio>

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lanfeng-news"));
    QApplication::setOrganizationName(QStringLiteral("lanfeng"));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("岚峰汽车报"));
    parser.addHelpOption();
    QCommandLineOption configOpt("config", "Configuration file overriding the defaults.", "FILE");
    QCommandLineOption dataOpt("data-dir", "Folder for documents, settings and caches.", "DIR");
    QCommandLineOption autoOpt("automation", "Listen for automation commands on a local socket.",
                               "PATH");
    parser.addOptions({configOpt, dataOpt, autoOpt});
    parser.process(app);

    QString error;
    if (!Config::instance().load(parser.value(configOpt), &error)) {
        std::fprintf(stderr, "lanfeng-news: %s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(dataOpt) && !Paths::setDataDir(parser.value(dataOpt), &error)) {
        std::fprintf(stderr, "lanfeng-news: %s\n", qPrintable(error));
        return 2;
    }
    // Runs after the data folder is set, so a --data-dir is applied before the settings are read.
    UserDefaults::standard().reload();
    Keyboard::install();
    WaitVC::followRequests();

    AutomationServer automation;
    if (parser.isSet(autoOpt)) {
        // A relative socket path is made absolute against the current directory.
        const QString path = QFileInfo(parser.value(autoOpt)).absoluteFilePath();
        if (!automation.listen(path, &error)) {
            std::fprintf(stderr, "lanfeng-news: %s\n", qPrintable(error));
            return 2;
        }
        AppScreens::installAutomation(automation);
    }
    // The delegate lives on this function's stack, so it stays alive for the whole event loop and
    // is destroyed after exec returns.
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    const int code = app.exec();
    // Flushes the settings once the event loop has ended, before the exit code is returned.
    UserDefaults::standard().synchronize();
    return code;
}
