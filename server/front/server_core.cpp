#include "front/server_core.h"

#include "api/api_error.h"
#include "catalogue/rpc_registry.h"
#include "catalogue/scored_boards.h"
#include "catalogue/server_catalogue.h"
#include "dashboard/admin_dashboard.h"
#include "front/hosted_link.h"
#include "front/request_keys.h"
#include "outbox/mail_queue.h"
#include "outbox/mail_worker.h"
#include "sql/database.h"
#include "sql/schema.h"
#include "storage/file_store.h"
#include "users/account_vault.h"
#include "users/jwt_signer.h"
#include "users/server_secrets.h"
#include "users/session_issuer.h"

#include <QDir>
#include <QFile>

#include <sodium.h>
#include <sqlite3.h>

namespace wexo::server {

ServerCore::ServerCore(ServerOptions options)
    : _options(std::move(options))
    , _limiter(_options.failedSignInLimit, _options.failedSignInWindowSeconds)
    , _guestSignUps(_options.anonymousSignUpsPerHour, 60 * 60)
    , _scoredBoards(std::make_shared<ScoredBoards>(qsizetype(_options.boardTextKiB) * 1024))
{
    // The scored boards read again only the nodes a write touched.
    _writer.journal.watch(QByteArrayLiteral("nodes"));
    _writer.cacheKiB = _options.cacheKiB;
}

ServerCore::~ServerCore() = default;

QString ServerCore::storePath() const
{
    return QDir(_options.dataDir).filePath(QStringLiteral("wexo.sqlite3"));
}

bool ServerCore::open(QString *error)
{
    if (sodium_init() < 0) {
        *error = QStringLiteral("libsodium failed to start");
        return false;
    }
    if (_options.hosted.enabled())
        return openHosted(error);
    if (_options.dataDir.isEmpty() || !QDir().mkpath(_options.dataDir)) {
        *error = QStringLiteral("cannot use the data folder \"%1\"").arg(_options.dataDir);
        return false;
    }
    // The store (password hashes, mail, boards), the files and the outbox's sign-in links are
    // the server's user's alone, whatever the folder allowed before.
    if (!QFile::setPermissions(_options.dataDir,
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = QStringLiteral("cannot make the data folder \"%1\" private").arg(_options.dataDir);
        return false;
    }
    ServerSecrets secrets;
    if (!secrets.open(_options.dataDir, error) || !AccountVault::ensureKey(_options.dataDir, error))
        return false;
    _signer = std::make_unique<JwtSigner>(secrets.jwtKey());
    if (!openMail(error))
        return false;
    // SQLite counts every allocation under one process-wide lock unless told not to before its
    // first connection; with a connection per thread, that lock rather than the store would
    // bound how many requests run at once. Refused harmlessly when SQLite already runs.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // Migrated once, on a connection of its own that closes again; the workers open theirs.
    Database db;
    if (!db.open(storePath(), error))
        return false;
    Schema schema;
    RpcRegistry rpc;
    buildCatalogue(schema, rpc);
    if (!db.migrate(schema.migrations(), error) || !schema.verify(db, error))
        return false;
    _anonKey = SessionIssuer(db, *_signer, _options).anonKey();
    return true;
}

bool ServerCore::openMail(QString *error)
{
    MailOptions mail = _options.mail;
    if (const QString problem = mail.problem(); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    if (mail.trustedCaFile.isEmpty())
        mail.trustedCaFile = _options.outbound.trustedCaFile;
    _mailQueue = std::make_unique<MailQueue>();
    const QString queuePath = QDir(_options.dataDir).filePath(QStringLiteral("mail-queue.sqlite3"));
    if (!mail.enabled())
        _mailQueue->openOnFirstRecord(queuePath);
    else if (!_mailQueue->open(queuePath, error))
        return false;
    std::function<void()> wake;
    if (mail.enabled()) {
        _mailWorker = std::make_unique<MailWorker>(*_mailQueue, mail);
        wake = [worker = _mailWorker.get()] { worker->wake(); };
    }
    _outbox = std::make_unique<MailOutbox>(
        QDir(_options.dataDir).filePath(QStringLiteral("outbox")), _mailQueue.get(),
        mail.enabled() ? mail.from : QString(), std::move(wake));
    if (_mailWorker)
        _mailWorker->start();
    return true;
}

bool ServerCore::openHosted(QString *error)
{
    // A short secret would let its tokens be forged by trying; the platform's are long.
    if (_options.hosted.jwtSecret.size() < 32) {
        *error = QStringLiteral("the platform's JWT secret must be at least 32 characters");
        return false;
    }
    _signer = std::make_unique<JwtSigner>(_options.hosted.jwtSecret);
    // A key of another project or role would only fail at the console's first call.
    if (_options.hosted.reachesPlatform()) {
        const auto claims =
            _signer->verify(QString::fromLatin1(_options.serviceKey), _options.now());
        if (!claims || claims->value(u"role").toString() != QLatin1String("service_role")) {
            *error = QStringLiteral("the service key is not the project's service_role key");
            return false;
        }
    }
    HostedLink *link = HostedLink::installed();
    if (!link) {
        *error = QStringLiteral("this program cannot serve beside a hosted project; "
                                "run wexo-server --functions-only");
        return false;
    }
    // Fails early on a database that cannot be reached; the workers open their own.
    if (!link->probe(_options.hosted.conninfo, error))
        return false;
    // The reminders' mail waits in a queue in the data folder, when there is one.
    if (_options.dataDir.isEmpty())
        return true;
    if (!QDir().mkpath(_options.dataDir) ||
        !QFile::setPermissions(_options.dataDir,
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = QStringLiteral("cannot use the data folder \"%1\"").arg(_options.dataDir);
        return false;
    }
    return openMail(error);
}

qint64 ServerCore::bodyLimit(const QString &path) const
{
    if (path.startsWith(QLatin1String("/storage/v1/")))
        return std::max(_options.maxBodyBytes, FileStore::maxObjectBytes);
    // Announcement images travel inside the console's JSON body.
    if (path == QLatin1String("/functions/v1/admin-dashboard"))
        return std::max(_options.maxBodyBytes, AdminDashboard::maxRequestBytes);
    return _options.maxBodyBytes;
}

ApiReply ServerCore::tooLarge(const ApiRequest &request) const
{
    const qint64 limit = bodyLimit(request.path);
    const QString message = QStringLiteral("Request body larger than %1 bytes").arg(limit);
    return render(request, request.path.startsWith(QLatin1String("/auth/v1/"))
                               ? ApiError::auth(413, QStringLiteral("request_too_large"), message)
                               : ApiError::rest(413, QStringLiteral("PGRST413"), message));
}

std::optional<ApiReply> ServerCore::refuseKeys(const ApiRequest &head, QString *holder,
                                               bool *guest) const
{
    try {
        const Caller caller = request_keys::callerOf(
            head, head.path.startsWith(QLatin1String("/auth/v1/")), _options.serviceKey,
            [this](const QString &token, Caller *into) {
                return SessionIssuer::checkSigned(*_signer, token, _options.now(), into);
            });
        *holder = caller.userId;
        *guest = !caller.signedIn() || caller.isAnonymousUser;
        return std::nullopt;
    } catch (const ApiError &error) {
        return render(head, error);
    }
}

ApiReply ServerCore::render(const ApiRequest &request, const ApiError &error)
{
    if (request.path.startsWith(QLatin1String("/auth/v1/"))) {
        const bool versioned = request.header("x-supabase-api-version") >= "2024-01-01";
        ApiReply reply = ApiReply::json(error.status(), error.authBody(versioned));
        // A client reads the versioned error shape only from an answer that names it.
        if (versioned)
            reply.headers.append(
                qMakePair(QByteArray("X-Supabase-Api-Version"), QByteArray("2024-01-01")));
        return reply;
    }
    return ApiReply::json(error.status(), error.restBody());
}

} // namespace wexo::server
