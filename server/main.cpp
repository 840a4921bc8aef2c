/*
 * Turns the command line, the secret files and two environment variables into one ServerOptions,
 * starts a WexoServer with it and runs Qt's event loop until a quit is requested. The steps depend
 * on their order: allocator settings and the hosted link come first, then the options are
 * registered, parsed and checked, and only then is the server built, so a value refused here ends
 * the program before anything is served. Secrets pass through readSecret or the environment, never
 * through an option's value. --functions-only switches to a second set of rules, with options of
 * its own that are required and others that are refused.
 */
#include "front/http_front.h"
#include "front/open_files.h"
#include "front/quit_signals.h"
#include "front/wexo_server.h"
#include "hosted/postgres_link.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <malloc.h>
#include <tuple>

using namespace wexo::server;

namespace {

// Secrets come from files, so that they never show in the process list.
bool readSecret(const QString &path, QByteArray *secret)
{
    // No path means the option was not given. That counts as success and leaves *secret as it was,
    // so optional secrets stay empty and callers can fall back to the environment. A caller that
    // requires the secret has to test the option itself.
    if (path.isEmpty())
        return true;
    // At most the first 65536 bytes are taken, and white space at both ends is dropped: a file
    // saved with a final line break yields the bare secret. White space inside it stays.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Names the file here, so callers can return without a message of their own.
        std::fprintf(stderr, "wexo-server: cannot read %s\n", qPrintable(path));
        return false;
    }
    *secret = file.read(64 * 1024).trimmed();
    return true;
}

} // namespace

// Exit codes: 2 for a value or combination refused below, 1 when the server cannot start,
// otherwise what the event loop returns. The parser ends the program itself for --help, --version
// and options it does not know.
int main(int argc, char *argv[])
{
    // Each request frees a few hundred KiB; glibc would hand that back to the kernel every time,
    // and on virtual machines that unmapping costs more than the request itself.
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    // Setting the trim threshold freezes glibc's mmap threshold at 128 KiB: every scored board
    // (a few hundred KiB of nodes) would then be mapped and unmapped again, page by page.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    open_files::raiseToHardLimit();
    // Only this program serves beside a hosted project; the desktop program's embedded backend
    // never links PostgreSQL's client.
    static PostgresLink postgres;
    // The link is passed by address; its static storage keeps that pointer valid until after
    // main's locals, the server among them, are destroyed.
    HostedLink::install(&postgres);
    QCoreApplication app(argc, argv);
    // Set before the options are built: the default of --data comes from AppLocalDataLocation, and
    // Qt puts the application's name into that path.
    QCoreApplication::setApplicationName(QStringLiteral("wexo-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WEXO_VERSION));

    ServerOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Wexo's local backend"));
    parser.addHelpOption();
    parser.addVersionOption();
    // The default is loopback, so other machines reach the server only when an address is given on
    // purpose.
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to bind."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port; 0 picks a free one."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    // The default folder is worked out here, when the option is built, not when its value is read.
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
    // The default of 0 is passed on as it is and stands for the interactive setting; so does the 0
    // of --kdf-mem-kib.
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
    const QCommandLineOption guestSignUps(
        QStringLiteral("anonymous-sign-ups-per-hour"),
        QStringLiteral("Guest sign-ups one address (IPv6: its /64) may make within an hour."),
        QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption largeBodyRate(
        QStringLiteral("upload-min-rate"),
        QStringLiteral("Bytes a second an upload over 1 MiB must keep after its first 20 s."),
        QStringLiteral("bytes"), QStringLiteral("8192"));
    const QCommandLineOption billingFile(
        QStringLiteral("billing-file"),
        QStringLiteral("The billing facts and transactions exported from the payment provider, "
                       "as JSON, for the console's revenue."),
        QStringLiteral("file"));
    const QCommandLineOption functionsOnly(
        QStringLiteral("functions-only"),
        QStringLiteral("Serve only the server functions, beside a hosted project: its PostgreSQL "
                       "(--database) and its access tokens (--jwt-secret-file)."));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("File holding the hosted project's PostgreSQL connection string."),
        QStringLiteral("file"));
    const QCommandLineOption jwtSecret(
        QStringLiteral("jwt-secret-file"),
        QStringLiteral("File holding the hosted project's JWT secret."), QStringLiteral("file"));
    // Has no default value in the parser, unlike the other numbers: when it is not given, the
    // initial value in HostedOptions stays in force.
    const QCommandLineOption maxConnections(
        QStringLiteral("max-connections"),
        QStringLiteral("Connections to the hosted project's database at most, one per request "
                       "thread and one for the guest sweep (default 5)."),
        QStringLiteral("n"));
    // Options must be registered before process() runs, which refuses those it does not know.
    // --help lists them in the order they are added.
    parser.addOptions({listen, port, data, admin, autoConfirm, kdfOps, kdfMem, trustedCa,
                       allowPrivate, connectTimeout, overallTimeout, guestSignUps, largeBodyRate,
                       billingFile, functionsOnly, database, jwtSecret, maxConnections});
    const QCommandLineOption smtpUrl(
        QStringLiteral("smtp-url"),
        QStringLiteral("The mail server all mail is submitted to: smtp://host:587 (STARTTLS) or "
                       "smtps://host:465 (TLS). Without it mail only lands in the outbox folder."),
        QStringLiteral("url"));
    const QCommandLineOption smtpUser(QStringLiteral("smtp-user"),
                                      QStringLiteral("The user the mail server knows us by."),
                                      QStringLiteral("name"));
    // Takes the name of a file rather than the password, because arguments can be read by other
    // users of the machine.
    const QCommandLineOption smtpPassword(
        QStringLiteral("smtp-password-file"),
        QStringLiteral("File holding that user's password (else the environment variable "
                       "WEXO_SMTP_PASSWORD)."),
        QStringLiteral("file"));
    const QCommandLineOption mailFrom(QStringLiteral("mail-from"),
                                      QStringLiteral("The sender address of every mail."),
                                      QStringLiteral("email"));
    const QCommandLineOption smtpCa(
        QStringLiteral("smtp-trusted-ca"),
        QStringLiteral("A PEM file of authorities trusted for the mail server, besides the "
                       "system's (default: --trusted-ca)."),
        QStringLiteral("file"));
    // Its value, the default included, is read and checked only when --smtp-url is given.
    const QCommandLineOption smtpRetry(
        QStringLiteral("smtp-retry-seconds"),
        QStringLiteral("Wait before a failed submission is tried again; doubled after each "
                       "failure (default 60)."),
        QStringLiteral("seconds"), QStringLiteral("60"));
    parser.addOptions({smtpUrl, smtpUser, smtpPassword, mailFrom, smtpCa, smtpRetry});
    const QCommandLineOption platformUrl(
        QStringLiteral("platform-url"),
        QStringLiteral("With --functions-only: the hosted project's API address, whose auth and "
                       "storage services the console's accounts, confirmations and pictures go "
                       "through (with --service-key-file)."),
        QStringLiteral("url"));
    // One option with two uses, chosen by --functions-only. Alone it is optional; it becomes
    // required once --platform-url is given.
    const QCommandLineOption serviceKey(
        QStringLiteral("service-key-file"),
        QStringLiteral("File holding the platform's service key (else the environment variable "
                       "WEXO_SERVICE_KEY): with --functions-only the key --platform-url is "
                       "called with; otherwise the key the administrative auth endpoints ask "
                       "for."),
        QStringLiteral("file"));
    parser.addOptions({platformUrl, serviceKey});

    // The apps registered with Google, Microsoft and UserJot; every address has a default.
    ConnectionOptions &connections = options.connections;
    // Builds an option that takes a value and has no default. The third argument is the value's
    // name in the help text; without it the option would be a mere switch.
    const auto text = [](const char *name, const char *about, const char *value) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(about),
                                  QString::fromLatin1(value));
    };
    const QCommandLineOption publicUrl =
        text("public-url", "Where browsers reach this server (default: its own address).", "url");
    const QCommandLineOption googleId = text("google-client-id", "Google OAuth client id.", "id");
    const QCommandLineOption googleSecret =
        text("google-client-secret-file", "File holding the Google OAuth client secret.", "file");
    const QCommandLineOption m365Id =
        text("m365-client-id", "Microsoft identity platform application id.", "id");
    const QCommandLineOption m365Secret =
        text("m365-client-secret-file", "File holding the Microsoft client secret.", "file");
    const QCommandLineOption userjotProject =
        text("userjot-project-id", "UserJot project id (the identity token's issuer).", "id");
    const QCommandLineOption userjotSecret =
        text("userjot-secret-file", "File holding the UserJot identity secret.", "file");
    // Pairs each address option with the field it overrides, so that registering and reading both
    // loop over this one table and a new endpoint needs one entry. The pointers lead into
    // options.connections, so options must stay where it is while the table is in use.
    const std::pair<QCommandLineOption, QUrl *> endpoints[] = {
        {text("google-auth-url", "Google's authorisation endpoint.", "url"),
         &connections.google.authUrl},
        {text("google-token-url", "Google's token endpoint.", "url"), &connections.google.tokenUrl},
        {text("google-userinfo-url", "Google's userinfo endpoint.", "url"),
         &connections.google.userinfoUrl},
        {text("google-calendar-url", "Google Calendar API base.", "url"),
         &connections.google.calendarUrl},
        {text("google-revoke-url", "Google's token revocation endpoint.", "url"),
         &connections.google.revokeUrl},
        {text("m365-authority-url", "Microsoft identity platform v2.0 base (authorize, token).",
              "url"),
         &connections.m365.authorityUrl},
        {text("m365-graph-url", "Microsoft Graph base.", "url"), &connections.m365.graphUrl}};
    parser.addOptions(
        {publicUrl, googleId, googleSecret, m365Id, m365Secret, userjotProject, userjotSecret});
    for (const auto &[option, target] : endpoints)
        parser.addOption(option);
    // Ends the program itself on --help, --version, an unknown option or a missing value. Past
    // this line the names are known to be right, but the values are still unchecked text.
    parser.process(app);

    if (!options.address.setAddress(parser.value(listen))) {
        std::fprintf(stderr, "wexo-server: not an address: %s\n", qPrintable(parser.value(listen)));
        return 2;
    }
    // Text that is not a number and negative numbers fail in toUInt. The range is tested before
    // the cast to quint16, which would otherwise turn 70000 into 4464 without a word.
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
    options.dashboard.billingFile = parser.value(billingFile);
    // Each entry holds an option, the field it fills and the least value allowed. Sign-ups may be
    // 0, while the upload rate must be at least 1.
    for (const auto &[option, target, least] :
         {std::tuple{&guestSignUps, &options.anonymousSignUpsPerHour, 0},
          std::tuple{&largeBodyRate, &options.largeBodyMinBytesPerSecond, 1}}) {
        bool ok = false;
        // "1.5", "ten" and an empty value all fail here, as does a number too large for an int.
        const int value = parser.value(*option).toInt(&ok);
        if (!ok || value < least) {
            // names() holds the option's name without its dashes, so the message puts them back.
            std::fprintf(stderr, "wexo-server: --%s must be a whole number from %d\n",
                         qPrintable(option->names().first()), least);
            return 2;
        }
        *target = value;
    }
    options.kdfOpsLimit = parser.value(kdfOps).toULongLong();
    // The option counts KiB and the field bytes: 65536 becomes 67108864. The cast comes before the
    // multiplication, so the product is computed as size_t.
    options.kdfMemLimit = size_t(parser.value(kdfMem).toULongLong()) * 1024;
    options.outbound.trustedCaFile = parser.value(trustedCa);
    options.outbound.allowPrivateAddresses = parser.isSet(allowPrivate);
    // Both time-outs are given in seconds, fractions allowed, and kept in whole milliseconds: 0.5
    // becomes 500. With the limit of an hour the largest result is 3600000, well within an int.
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

    connections.google.clientId = parser.value(googleId);
    connections.m365.clientId = parser.value(m365Id);
    connections.userjot.projectId = parser.value(userjotProject);
    // These two are kept as QString in the options, so they are read as bytes first and converted
    // from UTF-8 below; UserJot's secret stays bytes and is read straight into its field.
    QByteArray googleClientSecret;
    QByteArray m365ClientSecret;
    // Stops at the first file that cannot be read; readSecret has already named it. Options that
    // were not given pass with an empty secret.
    if (!readSecret(parser.value(googleSecret), &googleClientSecret) ||
        !readSecret(parser.value(m365Secret), &m365ClientSecret) ||
        !readSecret(parser.value(userjotSecret), &connections.userjot.secret))
        return 2;
    connections.google.clientSecret = QString::fromUtf8(googleClientSecret);
    connections.m365.clientSecret = QString::fromUtf8(m365ClientSecret);
    if (parser.isSet(publicUrl)) {
        // Strict mode makes a malformed address invalid instead of having QUrl mend it.
        connections.publicUrl = QUrl(parser.value(publicUrl), QUrl::StrictMode);
        const QString scheme = connections.publicUrl.scheme();
        if (!connections.publicUrl.isValid() || connections.publicUrl.host().isEmpty() ||
            (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
            std::fprintf(stderr, "wexo-server: not an address: %s\n",
                         qPrintable(parser.value(publicUrl)));
            return 2;
        }
    }
    for (const auto &[option, target] : endpoints) {
        // An address that was not given keeps the default already in its field; only given ones
        // are replaced and checked.
        if (!parser.isSet(option))
            continue;
        *target = QUrl(parser.value(option), QUrl::StrictMode);
        // This check admits plain http for loopback addresses only, as the message below says. The
        // refused address is already stored by then, but the program ends before anything uses it.
        if (!ConnectionOptions::endpointAllowed(*target)) {
            std::fprintf(stderr, "wexo-server: %s must be https (or http on loopback): %s\n",
                         qPrintable(option.names().first()), qPrintable(parser.value(option)));
            return 2;
        }
    }

    // Mail is set up only when a server is named; options.mail otherwise keeps its initial values.
    if (parser.isSet(smtpUrl)) {
        MailOptions &mail = options.mail;
        mail.server = QUrl(parser.value(smtpUrl), QUrl::StrictMode);
        mail.user = parser.value(smtpUser);
        mail.from = parser.value(mailFrom).trimmed();
        mail.trustedCaFile = parser.value(smtpCa);
        // With no file option this succeeds and leaves the password alone, and the environment
        // variable is read next. A file that was named wins over the variable, even when the file
        // is empty.
        if (!readSecret(parser.value(smtpPassword), &mail.password))
            return 2;
        if (!parser.isSet(smtpPassword))
            mail.password = qgetenv("WEXO_SMTP_PASSWORD");
        bool ok = false;
        mail.retrySeconds = parser.value(smtpRetry).toInt(&ok);
        // From one second to one day (86400 seconds): 0 and 90000 are both refused.
        if (!ok || mail.retrySeconds < 1 || mail.retrySeconds > 86400) {
            std::fprintf(stderr, "wexo-server: --smtp-retry-seconds must be 1 to 86400\n");
            return 2;
        }
        // Must come before problem(), which reports nothing while mail is disabled. Without this
        // test an address that leaves mail disabled would pass, and the server would start without
        // submitting any mail.
        if (!mail.enabled()) {
            std::fprintf(stderr, "wexo-server: not a mail server address: %s\n",
                         qPrintable(parser.value(smtpUrl)));
            return 2;
        }
        // Checks what spans several options: scheme, sender, and user and password together. It
        // needs the fields above filled in first.
        if (const QString problem = mail.problem(); !problem.isEmpty()) {
            std::fprintf(stderr, "wexo-server: %s\n", qPrintable(problem));
            return 2;
        }
    } else if (parser.isSet(smtpUser) || parser.isSet(smtpPassword) || parser.isSet(mailFrom) ||
               parser.isSet(smtpCa)) {
        // Refused rather than ignored, so that nobody believes mail is being submitted when no
        // server was named.
        std::fprintf(stderr, "wexo-server: the mail options go with --smtp-url\n");
        return 2;
    }
    // The password was read; no child process needs it in its environment.
    qunsetenv("WEXO_SMTP_PASSWORD");
    // Read in both modes and before the --functions-only block, which tests whether the key is
    // empty.
    if (!readSecret(parser.value(serviceKey), &options.serviceKey))
        return 2;
    // Trimmed like a key from a file, so both sources give the same bytes.
    if (!parser.isSet(serviceKey))
        options.serviceKey = qgetenv("WEXO_SERVICE_KEY").trimmed();
    // Removed even when the file was used instead. Changing the environment is not safe while
    // other threads read it, so both variables go before the server is built.
    qunsetenv("WEXO_SERVICE_KEY");

    if (parser.isSet(functionsOnly)) {
        // The administrator is named by the project (internal.set_admin_email), and it keeps
        // the users: a second name here could only disagree.
        if (parser.isSet(admin) || parser.isSet(autoConfirm)) {
            // Stops at the conflict instead of letting one source silently win over the other.
            std::fprintf(stderr, "wexo-server: --functions-only takes the administrator from the "
                                 "hosted project, not --admin-email or --auto-confirm\n");
            return 2;
        }
        QByteArray conninfo;
        // isSet() has to be asked before readSecret, which takes a missing path for success; with
        // readSecret alone, leaving out --database would go unnoticed here. When a file cannot be
        // read, its own message is printed first and this one follows.
        if (!parser.isSet(database) || !parser.isSet(jwtSecret) ||
            !readSecret(parser.value(database), &conninfo) ||
            !readSecret(parser.value(jwtSecret), &options.hosted.jwtSecret)) {
            std::fprintf(stderr, "wexo-server: --functions-only needs --database and "
                                 "--jwt-secret-file\n");
            return 2;
        }
        options.hosted.conninfo = QString::fromUtf8(conninfo);
        // PostgreSQL's client takes an empty connection string as a request for its defaults, so
        // an empty file could lead to some other database instead of an error.
        if (options.hosted.conninfo.isEmpty()) {
            std::fprintf(stderr, "wexo-server: %s holds no connection string\n",
                         qPrintable(parser.value(database)));
            return 2;
        }
        // Tested with isSet() because the option has no default text: an empty value would fail
        // toInt. The limits come from HostedOptions, so the check and its message stay in step.
        if (parser.isSet(maxConnections)) {
            bool ok = false;
            options.hosted.maxConnections = parser.value(maxConnections).toInt(&ok);
            if (!ok || options.hosted.maxConnections < HostedOptions::minConnections ||
                options.hosted.maxConnections > HostedOptions::maxConnectionsLimit) {
                std::fprintf(stderr, "wexo-server: --max-connections must be %d to %d\n",
                             HostedOptions::minConnections, HostedOptions::maxConnectionsLimit);
                return 2;
            }
        }
        // Optional even with --functions-only; once given, it brings the need for the service key
        // with it.
        if (parser.isSet(platformUrl)) {
            options.hosted.platformUrl = QUrl(parser.value(platformUrl), QUrl::StrictMode);
            if (!ConnectionOptions::endpointAllowed(options.hosted.platformUrl)) {
                std::fprintf(stderr,
                             "wexo-server: --platform-url must be https (or http on loopback): "
                             "%s\n",
                             qPrintable(parser.value(platformUrl)));
                return 2;
            }
            // The key may come from the file or the environment; both were read above, so testing
            // for an empty key covers both.
            if (options.serviceKey.isEmpty()) {
                std::fprintf(stderr, "wexo-server: --platform-url needs the service key "
                                     "(--service-key-file or WEXO_SERVICE_KEY)\n");
                return 2;
            }
        }
    } else if (parser.isSet(platformUrl)) {
        // The rest of the chain handles the ordinary mode: options that have a meaning only beside
        // a hosted project stop the program instead of being passed over.
        std::fprintf(stderr, "wexo-server: --platform-url goes with --functions-only\n");
        return 2;
    } else if (parser.isSet(database) || parser.isSet(jwtSecret) || parser.isSet(maxConnections)) {
        std::fprintf(stderr, "wexo-server: --database, --jwt-secret-file and --max-connections "
                             "go with --functions-only\n");
        return 2;
    }

    // This program faces the network; the desktop program's embedded backend has a front of its
    // own and never links libmicrohttpd.
    options.front = &HttpFront::make;
    // Built once the options are complete. options was declared earlier and is therefore destroyed
    // later, so it outlives the server.
    WexoServer server(options);
    QString error;
    // Exits with 1, not 2, so that a calling script can tell a failed start from a wrong command
    // line.
    if (!server.start(&error)) {
        std::fprintf(stderr, "wexo-server: %s\n", qPrintable(error));
        return 1;
    }
    // Printed only after start() has succeeded, so a parent process can wait for this line. main's
    // error messages go to stderr and do not mix with it.
    std::fprintf(stdout, "%s\n", server.startLine().constData());
    // Into a pipe, stdout is buffered in blocks; without the flush the line could sit in the
    // buffer while the program runs.
    std::fflush(stdout);
    QuitSignals quitSignals;
    // A quit request ends exec() below, so main returns normally and its locals are destroyed in
    // reverse order: the signal handler, the server, then the application.
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, &QCoreApplication::quit);
    return app.exec();
}
