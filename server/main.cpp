#include "front/wexo_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>
#include <malloc.h>

using namespace wexo::server;

int main(int argc, char *argv[])
{
    // Each request frees a few hundred KiB; glibc would hand that back to the kernel every time,
    // and on virtual machines that unmapping costs more than the request itself.
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    // Setting the trim threshold freezes glibc's mmap threshold at 128 KiB: every scored board
    // (a few hundred KiB of nodes) would then be mapped and unmapped again, page by page.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wexo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Wexo's local backend"));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to bind."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port; 0 picks a free one."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption data(
        QStringLiteral("data"), QStringLiteral("Data folder (store, secrets, outbox)."),
        QStringLiteral("folder"),
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    const QCommandLineOption admin(QStringLiteral("admin-email"),
                                   QStringLiteral("The administrator's e-mail address."),
                                   QStringLiteral("email"));
    const QCommandLineOption autoConfirm(
        QStringLiteral("auto-confirm"),
        QStringLiteral("Confirm new accounts without a mail, except the administrator's."));
    const QCommandLineOption kdfOps(QStringLiteral("kdf-ops"),
                                    QStringLiteral("Argon2id passes (default: interactive)."),
                                    QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption kdfMem(
        QStringLiteral("kdf-mem-kib"),
        QStringLiteral("Argon2id memory in KiB (default: interactive)."), QStringLiteral("n"),
        QStringLiteral("0"));
    const QCommandLineOption trustedCa(
        QStringLiteral("trusted-ca"),
        QStringLiteral("A PEM file of authorities trusted for users' calendar and mail servers, "
                       "besides the system's."),
        QStringLiteral("file"));
    const QCommandLineOption allowPrivate(
        QStringLiteral("allow-private-servers"),
        QStringLiteral("Let users' calendar and mail servers be on loopback or private "
                       "addresses (a server for one person, or tests)."));
    const QCommandLineOption connectTimeout(
        QStringLiteral("outbound-connect-timeout"),
        QStringLiteral("Seconds to wait for a calendar or mail server to accept a connection."),
        QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption overallTimeout(
        QStringLiteral("outbound-timeout"),
        QStringLiteral("Seconds one call to a calendar or mail server may take in all."),
        QStringLiteral("seconds"), QStringLiteral("30"));
    parser.addOptions({listen, port, data, admin, autoConfirm, kdfOps, kdfMem, trustedCa,
                       allowPrivate, connectTimeout, overallTimeout});
    parser.process(app);

    ServerOptions options;
    if (!options.address.setAddress(parser.value(listen))) {
        std::fprintf(stderr, "wexo-server: not an address: %s\n", qPrintable(parser.value(listen)));
        return 2;
    }
    bool portOk = false;
    const uint portValue = parser.value(port).toUInt(&portOk);
    if (!portOk || portValue > 65535) {
        std::fprintf(stderr, "wexo-server: not a port: %s\n", qPrintable(parser.value(port)));
        return 2;
    }
    options.port = quint16(portValue);
    options.dataDir = parser.value(data);
    options.adminEmail = parser.value(admin).trimmed().toLower();
    options.autoConfirm = parser.isSet(autoConfirm);
    options.kdfOpsLimit = parser.value(kdfOps).toULongLong();
    options.kdfMemLimit = size_t(parser.value(kdfMem).toULongLong()) * 1024;
    options.outbound.trustedCaFile = parser.value(trustedCa);
    options.outbound.allowPrivateAddresses = parser.isSet(allowPrivate);
    for (const auto &[option, target] :
         {std::pair{&connectTimeout, &options.outbound.connectTimeoutMs},
          std::pair{&overallTimeout, &options.outbound.overallTimeoutMs}}) {
        bool ok = false;
        const double seconds = parser.value(*option).toDouble(&ok);
        if (!ok || seconds <= 0 || seconds > 3600) {
            std::fprintf(stderr, "wexo-server: not a time-out: %s\n",
                         qPrintable(parser.value(*option)));
            return 2;
        }
        *target = int(seconds * 1000);
    }

    WexoServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "wexo-server: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(stdout, "%s\n", server.startLine().constData());
    std::fflush(stdout);
    return app.exec();
}
