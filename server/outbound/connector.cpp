/*
 * Turns a host name into a connected stream, in plain TCP or TLS. The host is first resolved and
 * its addresses are checked, then they are tried in order through a connector, which the options
 * may replace. The default connector opens a Qt socket and wraps it in a stream that blocks the
 * calling thread. One deadline runs through connecting, the TLS handshake and all later reads and
 * writes, and failures leave as OutboundError, mostly with a short cause code beside the text.
 */
#include "outbound/connector.h"

#include "outbound/address_guard.h"
#include "outbound/host_resolver.h"
#include "outbound/outbound_error.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

namespace wexo::server {

namespace {

// Qt's wait functions take an int and wait without end when it is negative, so the result is held
// between 0 and one day. The upper bound, 86,400,000 ms, still fits an int.
int remainingMs(QDeadlineTimer deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 24 * 3600 * 1000));
}

// Why the certificate was refused: trust first, since a fix of the name or the dates does not
// help while nobody vouches for the certificate.
QString tlsCause(const QList<QSslError> &errors)
{
    // Dates and name are only noted while the loop runs, because a trust error may still follow in
    // the list and outranks both. A name mismatch followed by an expired certificate gives
    // "tls_expired"; with a self-signed error added anywhere, the result is "tls_untrusted". An
    // empty list ends as "tls_failed".
    bool expired = false;
    bool name = false;
    for (const QSslError &error : errors) {
        switch (error.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
            return QStringLiteral("tls_untrusted");
        case QSslError::CertificateExpired:
        case QSslError::CertificateNotYetValid:
            expired = true;
            break;
        case QSslError::HostNameMismatch:
            name = true;
            break;
        default:
            break;
        }
    }
    if (expired)
        return QStringLiteral("tls_expired");
    return name ? QStringLiteral("tls_name") : QStringLiteral("tls_failed");
}

// Reads the error the socket holds at this moment, so it has to be called right after the failed
// operation, before another one replaces that error.
OutboundError socketFailure(const QSslSocket &socket)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return OutboundError::connection(QStringLiteral("connection refused"),
                                         QStringLiteral("refused"));
    case QAbstractSocket::SocketTimeoutError:
        return OutboundError::connection(QStringLiteral("timed out"), QStringLiteral("timeout"));
    case QAbstractSocket::RemoteHostClosedError:
        return OutboundError::connection(QStringLiteral("connection closed by the server"),
                                         QStringLiteral("closed"));
    case QAbstractSocket::HostNotFoundError:
        return OutboundError::connection(QStringLiteral("host not found"),
                                         QStringLiteral("host_unknown"));
    case QAbstractSocket::NetworkError:
        return OutboundError::connection(QStringLiteral("network unreachable"),
                                         QStringLiteral("unreachable"));
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: {
        const auto errors = socket.sslHandshakeErrors();
        // The text shows the first handshake error, but the cause is chosen from the whole list,
        // so the two may speak of different problems.
        return OutboundError::connection(
            QStringLiteral("TLS: %1").arg(errors.isEmpty() ? socket.errorString()
                                                           : errors.first().errorString()),
            tlsCause(errors));
    }
    default:
        return OutboundError::connection(socket.errorString());
    }
}

// Owns the socket for as long as the stream lives. The deadline and the read buffer are inherited,
// which is why the constructor sets the deadline in its body: a base class's member cannot stand
// in the initializer list.
class SocketStream : public OutboundStream
{
public:
    SocketStream(std::unique_ptr<QSslSocket> socket, QDeadlineTimer deadline)
        : _socket(std::move(socket))
    {
        _deadline = deadline;
    }

    void startTls(const QString &peerName) override
    {
        // Bytes the server sent before the handshake could have been put there by anyone on
        // the way; they must not be read as if they came over TLS.
        if (!_buffer.isEmpty() || _socket->bytesAvailable() > 0)
            throw OutboundError::connection(QStringLiteral("unexpected data before TLS"),
                                            QStringLiteral("tls_failed"));
        // The socket was connected to a bare address, so the name to compare with the certificate
        // has to be given before the handshake starts.
        _socket->setPeerVerifyName(peerName);
        _socket->startClientEncryption();
        if (!_socket->waitForEncrypted(remainingMs(_deadline))) {
            // A server that never answers the handshake is as silent as one that never answers.
            if (_socket->error() == QAbstractSocket::SocketTimeoutError || _deadline.hasExpired())
                throw OutboundError::connection(QStringLiteral("TLS: no answer"),
                                                QStringLiteral("timeout"));
            throw socketFailure(*_socket);
        }
    }

protected:
    // Returns true once at least one byte was appended and false when the connection has ended;
    // running out of time throws. Bytes already received are looked at before the state, so what
    // the server sent just before closing is still delivered.
    bool fill(QByteArray &buffer) override
    {
        for (;;) {
            if (_socket->bytesAvailable() > 0) {
                buffer += _socket->readAll();
                return true;
            }
            if (_socket->state() != QAbstractSocket::ConnectedState)
                return false;
            if (_deadline.hasExpired())
                throw OutboundError::connection(QStringLiteral("timed out"),
                                                QStringLiteral("timeout"));
            if (!_socket->waitForReadyRead(remainingMs(_deadline))) {
                // A wait can fail although data has come in, for instance when the close follows
                // the last bytes. The next round then hands that data over before the end is
                // reported.
                if (_socket->bytesAvailable() > 0)
                    continue;
                if (_socket->error() == QAbstractSocket::RemoteHostClosedError ||
                    _socket->state() != QAbstractSocket::ConnectedState)
                    return false;
                throw socketFailure(*_socket);
            }
        }
    }

    void send(const QByteArray &bytes) override
    {
        if (_socket->write(bytes) != bytes.size())
            throw socketFailure(*_socket);
        // write() only queues the bytes. With no event loop running they leave during the waits,
        // and one wait may send just a part, so it is repeated until the queue is empty. Each
        // round gets only the time that is left.
        while (_socket->bytesToWrite() > 0)
            if (!_socket->waitForBytesWritten(remainingMs(_deadline)))
                throw socketFailure(*_socket);
    }

private:
    std::unique_ptr<QSslSocket> _socket;
};

} // namespace

QList<QHostAddress> Connector::checkedAddresses(const QString &host, const OutboundOptions &options)
{
    if (host.isEmpty())
        throw OutboundError::connection(QStringLiteral("no server address"));
    SystemResolver system;
    HostResolver &resolver = options.resolver ? *options.resolver : system;
    QString error;
    QHostAddress literal;
    const QList<QHostAddress> addresses =
        literal.setAddress(host) ? QList<QHostAddress>{literal} : resolver.resolve(host, &error);
    if (addresses.isEmpty())
        throw OutboundError::connection(error.isEmpty() ? QStringLiteral("host not found") : error,
                                        QStringLiteral("host_unknown"));
    // Every address is checked before any is tried: a name that also points inward is refused
    // as a whole, whichever address would have been picked.
    if (!options.allowPrivateAddresses)
        for (const QHostAddress &address : addresses)
            if (!address_guard::isPublic(address))
                throw OutboundError{QStringLiteral("conn_server_not_allowed"), host.left(190)};
    return addresses;
}

// The connection attempts use the addresses returned by the check, not the name, so a second
// lookup cannot bring in a different address.
std::unique_ptr<OutboundStream> Connector::reach(const QString &host, quint16 port, bool tls,
                                                 const OutboundOptions &options,
                                                 QDeadlineTimer deadline)
{
    const QList<QHostAddress> addresses = checkedAddresses(host, options);
    SocketConnector sockets;
    Connector &connector = options.connector ? *options.connector : sockets;
    OutboundError last = OutboundError::connection(QStringLiteral("no address"));
    for (const QHostAddress &address : addresses) {
        try {
            return connector.open(Endpoint{host, address, port, tls}, options, deadline);
        } catch (const OutboundError &e) {
            // A failed TLS handshake also lands here and moves on to the next address. The caller
            // sees the last failure: if the first address refuses and the second times out, the
            // timeout is reported.
            last = e;
            if (deadline.hasExpired())
                break;
        }
    }
    throw last;
}

std::unique_ptr<OutboundStream> SocketConnector::open(const Endpoint &endpoint,
                                                      const OutboundOptions &options,
                                                      QDeadlineTimer deadline)
{
    auto socket = std::make_unique<QSslSocket>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    config.setProtocol(QSsl::TlsV1_2OrLater);
    if (!options.trustedCaFile.isEmpty()) {
        // The extra authorities are added to the default ones, so certificates the system accepts
        // still pass.
        auto authorities = config.caCertificates();
        authorities += QSslCertificate::fromPath(options.trustedCaFile, QSsl::Pem);
        config.setCaCertificates(authorities);
    }
    socket->setSslConfiguration(config);
    socket->setPeerVerifyName(endpoint.host);
    socket->connectToHost(endpoint.address, endpoint.port);
    // The shorter limit wins: with a connect timeout of 10000 ms and 3000 ms left before the
    // deadline, the wait is 3000 ms.
    const int connectMs = qMin(options.connectTimeoutMs, remainingMs(deadline));
    if (!socket->waitForConnected(connectMs))
        throw socket->error() == QAbstractSocket::SocketTimeoutError
            ? OutboundError::connection(QStringLiteral("connection timed out"),
                                        QStringLiteral("timeout"))
            : socketFailure(*socket);
    // From here the stream owns the socket, and the local pointer is null. If startTls() throws,
    // the stream is destroyed and the socket with it.
    auto stream = std::make_unique<SocketStream>(std::move(socket), deadline);
    if (endpoint.tls)
        stream->startTls(endpoint.host);
    return stream;
}

} // namespace wexo::server
