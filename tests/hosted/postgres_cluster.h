#pragma once

#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A throw-away PostgreSQL on a temporary folder, reached over a Unix socket only, with the
// platform's small part the migrations use and every migration applied. Ends with the object.
class PostgresCluster
{
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    // Empty when the cluster runs with every migration applied; else what went wrong.
    const QString &error() const { return _error; }

    // A libpq connection string for the database as the given role, over the cluster's socket.
    QString conninfo(const QString &role) const;

    // The superuser's connection; switch to a client's role with actAs().
    QSqlDatabase &db() { return _db; }

    // Runs the statement with positional binds (?), failing the test with the database's message
    // when it fails.
    QSqlQuery run(const QString &sql, const QVariantList &binds = {});
    // The same, answering the error's SQLSTATE instead ("" on success).
    QString tryRun(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row.
    QVariant value(const QString &sql, const QVariantList &binds = {});

    // Acts as a signed-in user (claims with "sub"), or as the anonymous key when userId is empty,
    // under the platform's API roles; back to the superuser with actAsOwner().
    void actAs(const QString &userId, const QJsonObject &extraClaims = {});
    void actAsOwner();
    // Pins the procedures' and scores' "now" for this session (an invalid instant unpins).
    void pinNow(const QDateTime &now);

    // A user of the platform's auth table; answers its id. Leaves the session as the owner.
    QString addUser(const QString &email);
    // A user with the personal workspace the procedure makes them, acting as them afterwards.
    struct Member
    {
        QString id;
        QString workspace;
    };
    Member addMember(const QString &email);

private:
    bool exec(const QStringList &command, QString *output = nullptr);
    bool start();
    bool execute(QSqlQuery &q, const QString &sql, const QVariantList &binds);

    QTemporaryDir _dir;
    QString _bin;
    QString _connection;
    QSqlDatabase _db;
    QString _error;
    bool _started = false;
    bool _root = false;
};
