// The yardstick for the application's first frame: a bare Qt Widgets window with one label,
// shown and painted once. With --automation PATH it answers the start-up script's "screenshot"
// command the way the application does, so both are timed by the same client.
#include <QApplication>
#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPixmap>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    QLabel label(QStringLiteral("岚峰汽车报"));
    label.resize(320, 568);
    label.show();

    QLocalServer server;
    const QStringList args = QApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--automation"));
    if (at >= 0 && at + 1 < args.size()) {
        QLocalServer::removeServer(args.at(at + 1));
        server.listen(args.at(at + 1));
        QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
            QLocalSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                while (socket->canReadLine()) {
                    const QString path = QJsonDocument::fromJson(socket->readLine())
                                             .object()
                                             .value(QStringLiteral("path"))
                                             .toString();
                    const bool saved = label.grab().save(path, "PNG");
                    socket->write(saved ? "{\"ok\":true}\n" : "{\"ok\":false}\n");
                    socket->flush();
                }
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    return app.exec();
}
