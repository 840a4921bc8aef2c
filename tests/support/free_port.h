#pragma once

#include <QTcpServer>

namespace test_support {

// A loopback port nothing listens on at the moment of asking.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace test_support
