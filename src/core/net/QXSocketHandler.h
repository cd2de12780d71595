#pragma once

#include <QObject>

class QTcpSocket;

// A shared TCP client for the server at the settings socket/host and socket/port. It connects
// and disconnects; nothing is written or read.
// Nothing calls it yet.
class QXSocketHandler : public QObject {
    Q_OBJECT
public:
    static QXSocketHandler& sharedInstance();
    QXSocketHandler();

    // Starts connecting; false when already connected or connecting, or the attempt cannot start.
    bool connect();
    void disConnect();
    bool isConnect() const;

    QTcpSocket* socket() const { return m_socket; }

private:
    QTcpSocket* m_socket = nullptr;
};
