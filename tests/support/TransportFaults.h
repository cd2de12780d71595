#pragma once
// The transport failures a request can meet, scripted on the local news server, and the Chinese
// text each is described by.

#include "core/net/Timeouts.h"
#include "support/TestServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QtTest>

namespace TransportFaults {

// Rows of the columns "fault" and "toast". "refused" needs an address nobody listens on
// (closedPort), so only tests that can point their request there ask for it.
inline void addRows(bool withRefused) {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("toast");
    QTest::newRow("connection closed") << "close"
                                       << "网络连接已断开";
    QTest::newRow("past the time-out") << "delay"
                                       << "请求超时";
    if (withRefused)
        QTest::newRow("nobody listening") << "refused"
                                          << "无法连接服务器";
}

// Requests to path meet the fault: "close" drops them, "delay" answers body past a request
// time-out cut to 300 ms (the caller sets the scale back to 1). Other faults script nothing.
inline void script(TestServer& server, const QString& path, const QString& fault,
                   const QString& body = QStringLiteral("{}")) {
    if (fault == "close") {
        // The HTTP client may send a dropped request once more by itself.
        server.script({{"path", path}, {"close", true}, {"times", 3}});
    } else if (fault == "delay") {
        Timeouts::setScaleForTesting(0.01);
        server.script({{"path", path}, {"delay_ms", 3000}, {"body", body}});
    }
}

// A local port nobody listens on.
inline quint16 closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace TransportFaults
