/*
 * Drives the handler's one socket: connect() starts only when the socket is idle, the configured
 * host is an IPv4 literal and the port lies in 1..65535; disConnect() and isConnect() only read or
 * change the socket's state.
 */
#include "core/net/QXSocketHandler.h"

#include "platform/services/Config.h"

#include <QHostAddress>
#include <QTcpSocket>

QXSocketHandler& QXSocketHandler::sharedInstance() {
    // Built on the first call and never deleted, so the socket lasts for the whole run.
    static QXSocketHandler* handler = new QXSocketHandler;
    return *handler;
}

QXSocketHandler::QXSocketHandler() : m_socket(new QTcpSocket(this)) {}

bool QXSocketHandler::connect() {
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return false;
    QHostAddress address;
    const int port = Config::instance().integer(QStringLiteral("socket/port"), 10000);
    // setAddress accepts only a literal address, not a host name, and an IPv6 literal is turned
    // away by the protocol check.
    if (!address.setAddress(Config::instance().string(QStringLiteral("socket/host"))) ||
        address.protocol() != QAbstractSocket::IPv4Protocol || port <= 0 || port > 65535)
        return false;
    m_socket->connectToHost(address, quint16(port));
    return true;
}

void QXSocketHandler::disConnect() {
    if (isConnect())
        m_socket->disconnectFromHost();
}

bool QXSocketHandler::isConnect() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}
