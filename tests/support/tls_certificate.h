#pragma once

// A self-signed certificate for "localhost" and 127.0.0.1, made by the openssl tool in a
// temporary folder, for the calendar and mail servers tests start; the backend trusts it
// through its option for a trusted authority file.

#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace test_support {

class TlsCertificate
{
public:
    TlsCertificate()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), keyPath(), QStringLiteral("-out"), certPath(),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            throw std::runtime_error("openssl could not make a test certificate");
    }

    QString certPath() const { return _dir.filePath(QStringLiteral("cert.pem")); }
    QString keyPath() const { return _dir.filePath(QStringLiteral("key.pem")); }

private:
    QTemporaryDir _dir;
};

} // namespace test_support
