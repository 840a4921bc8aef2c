#include "connections/oauth_states.h"

#include "sql/database.h"

#include <QCryptographicHash>

#include <sodium.h>

namespace wexo::server::oauth_states {

namespace {

QByteArray hashOf(const QString &state)
{
    return QCryptographicHash::hash(state.toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace

QString create(Database &db, const QString &provider, const QString &userId,
               const QString &verifier, const QDateTime &now)
{
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    const QString state = QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    Transaction transaction(db);
    // Abandoned attempts do not pile up.
    db.exec(QStringLiteral("DELETE FROM oauth_states WHERE expires_at < ?"),
            {now.toSecsSinceEpoch()});
    db.exec(QStringLiteral("INSERT INTO oauth_states (state_hash, provider, user_id, verifier,"
                           " expires_at) VALUES (?, ?, ?, ?, ?)"),
            {QString::fromLatin1(hashOf(state)), provider, userId, verifier,
             now.toSecsSinceEpoch() + lifetimeSeconds});
    transaction.commit();
    return state;
}

std::optional<Pending> consume(Database &db, const QString &provider, const QString &state,
                               const QDateTime &now)
{
    if (state.isEmpty() || state.size() > 200)
        return std::nullopt;
    const QString hash = QString::fromLatin1(hashOf(state));
    Transaction transaction(db);
    QSqlQuery row = db.exec(QStringLiteral("SELECT provider, user_id, verifier, expires_at FROM"
                                           " oauth_states WHERE state_hash = ?"),
                            {hash});
    if (!row.next())
        return std::nullopt;
    const bool valid =
        row.value(0).toString() == provider && row.value(3).toLongLong() >= now.toSecsSinceEpoch();
    Pending pending{row.value(1).toString(), row.value(2).toString()};
    row.finish();
    db.exec(QStringLiteral("DELETE FROM oauth_states WHERE state_hash = ?"), {hash});
    transaction.commit();
    if (!valid)
        return std::nullopt;
    return pending;
}

} // namespace wexo::server::oauth_states
