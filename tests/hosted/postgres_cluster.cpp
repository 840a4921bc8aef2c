/*
 * Sets up a private PostgreSQL server with the installed command-line programs, loads the schema
 * through psql and then opens one superuser connection. Construction stops at the first failure
 * and keeps its text in _error, so error() must be empty before any statement is run. The
 * statement helpers share that one connection, so a role, claims or pinned time set by one call
 * stay in force for the next. Destruction closes the connection before it stops the server.
 */
#include "postgres_cluster.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlError>
#include <QTest>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {

// The newest installed server's programs (Debian keeps them off the PATH).
QString serverBinaries()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, because as text "9" would sort above "16". A name that is no number
    // counts as 0 and comes last.
    std::sort(found.begin(), found.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        // A version folder without initdb is passed over, since no cluster can be created from it.
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

QString sourceDir()
{
    const QString dir = qEnvironmentVariable("WEXO_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(WEXO_SOURCE_DIR_FALLBACK) : dir;
}

} // namespace

// Qt keeps connections in a process-wide registry by name, so the random name lets several
// clusters live side by side.
PostgresCluster::PostgresCluster()
    : _bin(serverBinaries())
    , _connection(QStringLiteral("pg-") + QUuid::createUuid().toString(QUuid::Id128))
    , _root(geteuid() == 0)
{
    if (!start())
        return;
    const QDir migrations(sourceDir() + QStringLiteral("/supabase/migrations"));
    // The platform script goes first because the migrations build on it; they follow in file name
    // order.
    QStringList files{sourceDir() + QStringLiteral("/tests/hosted/platform.sql")};
    for (const QString &name :
         migrations.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files.append(migrations.filePath(name));
    for (const QString &file : files) {
        QString output;
        // Without ON_ERROR_STOP psql would carry on after a failed statement and still exit with
        // 0. With -X no personal psqlrc changes the run.
        if (!exec({_bin + QStringLiteral("/psql"), QStringLiteral("-X"), QStringLiteral("-q"),
                   QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                   _dir.path(), QStringLiteral("-U"), QStringLiteral("postgres"),
                   QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-f"), file},
                  &output)) {
            _error = file + QStringLiteral(": ") + output;
            return;
        }
    }
    _db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), _connection);
    _db.setHostName(_dir.path());
    _db.setUserName(QStringLiteral("postgres"));
    _db.setDatabaseName(QStringLiteral("postgres"));
    if (!_db.open())
        _error = _db.lastError().text();
}

PostgresCluster::~PostgresCluster()
{
    if (_db.isValid())
        _db.close();
    // The member must let go of the connection before removeDatabase, or Qt warns that it is still
    // in use.
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_connection);
    // The folder is removed only after this body, when _dir is destroyed, so the server has
    // stopped before its files go. An immediate stop skips the final checkpoint, which discarded
    // data does not need.
    if (_started)
        exec({_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"),
              _dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
              QStringLiteral("immediate"), QStringLiteral("stop")});
}

QString PostgresCluster::conninfo(const QString &role) const
{
    return QStringLiteral("host='%1' user='%2' dbname=postgres").arg(_dir.path(), role);
}

bool PostgresCluster::exec(const QStringList &command, QString *output)
{
    QProcess process;
    // Error output joins normal output, so the text handed back includes the program's own
    // message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The server refuses to run as root; it then runs as the packaged server's own user.
    if (_root && !command.first().endsWith(QLatin1String("/psql")))
        process.start(
            QStringLiteral("runuser"),
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
                command);
    else
        process.start(command.first(), command.mid(1));
    // A program that cannot start, runs past 60 seconds, crashes or exits with another code than 0
    // all count as failure.
    const bool ok = process.waitForFinished(60000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

// Each failing step sets _error. _started turns true only at the end, so the destructor stops only
// a server that came up.
bool PostgresCluster::start()
{
    if (_bin.isEmpty()) {
        _error = QStringLiteral("PostgreSQL is not installed (scripts/install-deps installs it)");
        return false;
    }
    if (!_dir.isValid()) {
        _error = QStringLiteral("no temporary folder");
        return false;
    }
    // The temporary folder belongs to root and is closed to others, so the user postgres could
    // create neither the data nor the socket in it.
    if (_root) {
        const passwd *user = getpwnam("postgres");
        if (!user ||
            chown(QFile::encodeName(_dir.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
            _error = QStringLiteral("cannot hand the folder to the user postgres");
            return false;
        }
    }
    const QString data = _dir.filePath(QStringLiteral("data"));
    QString output;
    if (!exec({_bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-A"),
               QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("postgres"),
               QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
               QStringLiteral("--no-sync")},
              &output)) {
        _error = QStringLiteral("initdb: ") + output;
        return false;
    }
    // No network at all: the socket in the temporary folder is the only way in. Durability
    // is of no use to a database that ends with the test.
    const QString options =
        QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -c fsync=off "
                       "-c synchronous_commit=off -c full_page_writes=off -c TimeZone=UTC")
            .arg(_dir.path());
    // With -w pg_ctl returns only once the server accepts connections, so psql can connect
    // straight away. With -l the server logs to a file instead of the pipe that exec reads.
    if (!exec({_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-w"),
               QStringLiteral("-l"), _dir.filePath(QStringLiteral("server.log")),
               QStringLiteral("-o"), options, QStringLiteral("start")},
              &output)) {
        _error = QStringLiteral("pg_ctl: ") + output;
        return false;
    }
    _started = true;
    return true;
}

// Statements without binds go as they are: the server prepares only queries, not SET.
bool PostgresCluster::execute(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    if (binds.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &bind : binds)
        q.addBindValue(bind);
    return q.exec();
}

// An error without a code answers "?", so a failure is never mistaken for the empty success
// answer.
QString PostgresCluster::tryRun(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(_db);
    if (!execute(q, sql, binds))
        return q.lastError().nativeErrorCode().isEmpty() ? QStringLiteral("?")
                                                         : q.lastError().nativeErrorCode();
    return {};
}

// qFail records the failure but does not leave the caller, which goes on with a query that has no
// rows.
QSqlQuery PostgresCluster::run(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(_db);
    if (!execute(q, sql, binds))
        QTest::qFail(qPrintable(sql.left(200) + QStringLiteral(": ") + q.lastError().text()),
                     __FILE__, __LINE__);
    return q;
}

// No row, or a failed statement, gives an invalid QVariant, which toString() turns into an empty
// text.
QVariant PostgresCluster::value(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

void PostgresCluster::actAs(const QString &userId, const QJsonObject &extraClaims)
{
    QJsonObject claims = extraClaims;
    const bool signedIn = !userId.isEmpty();
    // Inserted after the extra claims, so a "role" among those is overwritten.
    claims.insert(QStringLiteral("role"),
                  signedIn ? QStringLiteral("authenticated") : QStringLiteral("anon"));
    if (signedIn)
        claims.insert(QStringLiteral("sub"), userId);
    actAsOwner();
    // The false keeps the setting for the session; with true it would end with this statement's
    // own transaction.
    run(QStringLiteral("select set_config('request.jwt.claims', ?, false)"),
        {QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact))});
    run(signedIn ? QStringLiteral("set role authenticated") : QStringLiteral("set role anon"));
}

// Only the role goes back; claims and pinned time stay set.
void PostgresCluster::actAsOwner()
{
    run(QStringLiteral("reset role"));
}

// The instant is sent in UTC, so 10:00 at +01:00 becomes 09:00:00.000Z.
void PostgresCluster::pinNow(const QDateTime &now)
{
    run(QStringLiteral("select set_config('wexo.pinned_now', ?, false)"),
        {now.isValid() ? now.toUTC().toString(Qt::ISODateWithMs) : QString()});
}

// Returns to the owner first, as an earlier actAs may have left a client role. The id is returned
// even when the insert fails.
QString PostgresCluster::addUser(const QString &email)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    actAsOwner();
    QSqlQuery q(_db);
    q.prepare(QStringLiteral("insert into auth.users (id, email) values (?::uuid, ?)"));
    q.addBindValue(id);
    q.addBindValue(email);
    if (!q.exec())
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    return id;
}

// The user must exist and be acted as before the procedure runs, because it takes no argument
// naming whose workspace to make.
PostgresCluster::Member PostgresCluster::addMember(const QString &email)
{
    Member member{addUser(email), {}};
    actAs(member.id);
    member.workspace =
        value(QStringLiteral("select public.ensure_personal_workspace()")).toString();
    return member;
}
