#include "imap/email_function.h"

#include "accounts/account_vault.h"
#include "api/function_reply.h"
#include "imap/imap_session.h"
#include "imap/mime_message.h"
#include "sql/database.h"
#include "sql/value_codec.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>

namespace wexo::server::email_function {

namespace {

using function_reply::deferred;
using function_reply::failure;
using function_reply::Finish;

struct Server
{
    QString host;
    quint16 port = 993;
    bool useSsl = true;
    QString username;
    QString password;
};

QString cleanHost(QString host)
{
    host = host.trimmed();
    for (const QLatin1String prefix : {QLatin1String("imaps://"), QLatin1String("imap://")})
        if (host.startsWith(prefix))
            return host.mid(prefix.size());
    return host;
}

// The session up to the open inbox, or just the login for a test.
std::unique_ptr<ImapSession> signIn(const Server &server, const OutboundOptions &options,
                                    QDeadlineTimer deadline)
{
    auto session =
        std::make_unique<ImapSession>(server.host, server.port, server.useSsl, options, deadline);
    session->login(server.username, server.password);
    return session;
}

// "17-Jul-1996 02:44:25 -0700", the server's arrival time, for a message without a Date.
QDateTime internalDate(const QByteArray &text)
{
    const QDateTime parsed = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(),
                                                     QStringLiteral("d-MMM-yyyy HH:mm:ss t"));
    if (parsed.isValid())
        return parsed.toUTC();
    const QList<QByteArray> parts = text.trimmed().split(' ');
    if (parts.size() != 3 || parts[2].size() != 5)
        return {};
    QDateTime local = QLocale::c().toDateTime(QString::fromLatin1(parts[0] + ' ' + parts[1]),
                                              QStringLiteral("d-MMM-yyyy HH:mm:ss"));
    if (!local.isValid())
        return {};
    local.setTimeSpec(Qt::UTC);
    const int sign = parts[2][0] == '-' ? -1 : 1;
    const int offset = sign * (parts[2].mid(1, 2).toInt() * 3600 + parts[2].mid(3, 2).toInt() * 60);
    return local.addSecs(-offset);
}

struct Stored
{
    QString id;
    quint32 uid = 0;
    MimeMessage mime;
    QDateTime received;
    bool seen = false;
    bool flagged = false;
};

ApiReply test(const ServerOptions &options, const QJsonObject &body)
{
    Server server;
    server.host = cleanHost(body.value(u"host").toString());
    server.username = body.value(u"username").toString().trimmed();
    server.password = body.value(u"password").toString().trimmed();
    const int port = body.value(u"port").toInt(993);
    server.useSsl = body.value(u"useSsl").toBool(true);
    if (server.host.isEmpty() || server.username.isEmpty() || server.password.isEmpty())
        return failure(QStringLiteral("conn_missing_server_credentials"));
    if (port < 1 || port > 65535)
        return failure(QStringLiteral("conn_error"), QStringLiteral("invalid port"),
                       QStringLiteral("bad_port"));
    server.port = quint16(port);
    const OutboundOptions outbound = options.outbound;
    return deferred([server, outbound]() -> Finish {
        auto session = signIn(server, outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        session->examine("INBOX");
        session->logout();
        return function_reply::answer(
            ApiReply::json(200, QJsonObject{{QStringLiteral("success"), true}}));
    });
}

ApiReply fetchInbox(Database &db, const ServerOptions &options, const Caller &caller,
                    const QJsonObject &body)
{
    const QString accountId = body.value(u"accountId").toString();
    if (accountId.isEmpty())
        return failure(QStringLiteral("conn_missing_account_id"));
    QSqlQuery row = db.exec(QStringLiteral("SELECT server_host, server_port, use_ssl, username,"
                                           " name, color FROM email_accounts"
                                           " WHERE id = ? AND user_id = ?"),
                            {accountId, caller.userId});
    if (!row.next())
        return failure(QStringLiteral("conn_email_account_not_found"));
    Server server;
    server.host = cleanHost(row.value(0).toString());
    const qint64 port = row.value(1).isNull() ? 993 : row.value(1).toLongLong();
    server.useSsl = row.value(2).isNull() || row.value(2).toBool();
    server.username = row.value(3).toString().trimmed();
    const QString accountName = row.value(4).toString();
    const QString accountColor = row.value(5).toString();
    const std::optional<QString> password =
        AccountVault(db, options.dataDir)
            .secretFor(caller.userId, QStringLiteral("email"), accountId);
    if (!password || server.username.isEmpty() || server.host.isEmpty())
        return failure(QStringLiteral("conn_missing_credentials"));
    if (port < 1 || port > 65535)
        return failure(QStringLiteral("conn_error"), QStringLiteral("invalid port"),
                       QStringLiteral("bad_port"));
    server.port = quint16(port);
    server.password = *password;
    const int limit = std::clamp(body.value(u"limit").toInt(defaultLimit), 1, maxLimit);
    const OutboundOptions outbound = options.outbound;
    const QString userId = caller.userId;
    const QDateTime now = options.now();
    return deferred([=]() -> Finish {
        auto session = signIn(server, outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        const ImapSession::Mailbox box = session->examine("INBOX");
        QList<Stored> fetched;
        if (box.exists > 0) {
            // The answer's bound is shared out over the messages; the text comes first in a
            // message, its attachments after.
            const qint64 partial =
                std::clamp<qint64>(outbound.maxAnswerBytes / (2 * limit), 64 * 1024, 1024 * 1024);
            const quint32 from = box.exists > quint32(limit) ? box.exists - quint32(limit) + 1 : 1;
            for (const ImapSession::Fetched &message : session->fetch(from, box.exists, partial)) {
                Stored stored;
                stored.uid = message.uid;
                stored.id = messageId(accountId, box.uidValidity, message.uid);
                stored.mime = MimeMessage::read(message.content, message.size > partial);
                stored.received = stored.mime.date.isValid() ? stored.mime.date
                                                             : internalDate(message.internalDate);
                if (!stored.received.isValid())
                    stored.received = now;
                for (const QByteArray &flag : message.flags) {
                    stored.seen = stored.seen || flag.compare("\\Seen", Qt::CaseInsensitive) == 0;
                    stored.flagged =
                        stored.flagged || flag.compare("\\Flagged", Qt::CaseInsensitive) == 0;
                }
                fetched.append(stored);
            }
        }
        session->logout();
        // Newest first: the highest UIDs arrived last.
        std::sort(fetched.begin(), fetched.end(),
                  [](const Stored &a, const Stored &b) { return a.uid > b.uid; });
        return [=](Database &store) -> ApiReply {
            if (!store
                     .scalar(QStringLiteral("SELECT 1 FROM email_accounts WHERE id = ? AND "
                                            "user_id = ?"),
                             {accountId, userId})
                     .isValid())
                return failure(QStringLiteral("conn_email_account_not_found"));
            QJsonArray messages;
            Transaction transaction(store);
            for (const Stored &stored : fetched) {
                const MimeMessage &mime = stored.mime;
                store.exec(
                    QStringLiteral(
                        "INSERT INTO email_messages (id, user_id, account_id, account_name,"
                        " account_color, sender_name, sender_email, recipient, subject, snippet,"
                        " body_text, received_at, is_read, is_starred, has_attachments,"
                        " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                        " ON CONFLICT (id) DO UPDATE SET account_name = excluded.account_name,"
                        " account_color = excluded.account_color,"
                        " sender_name = excluded.sender_name,"
                        " sender_email = excluded.sender_email, recipient = excluded.recipient,"
                        " subject = excluded.subject, snippet = excluded.snippet,"
                        " body_text = excluded.body_text, received_at = excluded.received_at,"
                        " has_attachments = excluded.has_attachments"),
                    {stored.id, userId, accountId, accountName, accountColor,
                     mime.senderName.isEmpty() ? QVariant() : mime.senderName,
                     mime.senderEmail.isEmpty() ? QVariant() : mime.senderEmail,
                     mime.recipient.isEmpty() ? QVariant() : mime.recipient,
                     mime.subject.isEmpty() ? QVariant() : mime.subject, mime.snippet,
                     mime.bodyText, value_codec::timestampText(stored.received), int(stored.seen),
                     int(stored.flagged), int(mime.hasAttachments),
                     value_codec::timestampText(now)});
                QSqlQuery kept =
                    store.exec(QStringLiteral("SELECT is_read, is_starred, related_node_id FROM "
                                              "email_messages WHERE id = ?"),
                               {stored.id});
                kept.next();
                QJsonObject message{
                    {QStringLiteral("id"), stored.id},
                    {QStringLiteral("snippet"), mime.snippet},
                    {QStringLiteral("body_text"), mime.bodyText},
                    {QStringLiteral("received_at"), stored.received.toUTC().toString(Qt::ISODate)},
                    {QStringLiteral("is_read"), kept.value(0).toBool()},
                    {QStringLiteral("is_starred"), kept.value(1).toBool()},
                    {QStringLiteral("has_attachments"), mime.hasAttachments}};
                // Missing keys let the client show its own stand-ins.
                if (!mime.senderName.isEmpty())
                    message.insert(QStringLiteral("sender_name"), mime.senderName);
                if (!mime.senderEmail.isEmpty())
                    message.insert(QStringLiteral("sender_email"), mime.senderEmail);
                if (!mime.recipient.isEmpty())
                    message.insert(QStringLiteral("recipient"), mime.recipient);
                if (!mime.subject.isEmpty())
                    message.insert(QStringLiteral("subject"), mime.subject);
                if (!kept.value(2).isNull())
                    message.insert(QStringLiteral("related_node_id"), kept.value(2).toString());
                messages.append(message);
            }
            transaction.commit();
            return ApiReply::json(200, QJsonObject{{QStringLiteral("success"), true},
                                                   {QStringLiteral("messages"), messages}});
        };
    });
}

} // namespace

QString messageId(const QString &accountId, const QByteArray &uidValidity, quint32 uid)
{
    return QStringLiteral("imap-%1-%2-%3")
        .arg(accountId, QString::fromLatin1(uidValidity))
        .arg(uid);
}

ApiReply prepare(Database &db, const ServerOptions &options, const Caller &caller,
                 const QJsonObject &body)
{
    const QString action = body.value(u"action").toString();
    if (action == QLatin1String("test"))
        return test(options, body);
    if (action == QLatin1String("fetch_inbox"))
        return fetchInbox(db, options, caller, body);
    return failure(QStringLiteral("conn_unknown_action"), action.left(60));
}

} // namespace wexo::server::email_function
