/*
 * Answers a function call about an IMAP inbox in up to three steps. The request is checked at
 * once, and a bad one gets its failure without a connection to the mail server. That server is
 * then spoken to in deferred work, which carries copies of what it needs and leaves the store
 * alone. For an inbox fetch this work returns a last step, which is handed a store, keeps the
 * messages and builds the JSON from the rows and the store's marks, matched by position.
 */
#include "imap/email_function.h"

#include "api/function_reply.h"
#include "api/function_store.h"
#include "imap/imap_session.h"
#include "imap/mime_message.h"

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
    // The zone as a plain offset, taken apart by hand: date, time and five characters such as
    // "-0700". Trimming comes first, as a day below ten may be padded with a blank, which would
    // make a fourth part.
    const QList<QByteArray> parts = text.trimmed().split(' ');
    if (parts.size() != 3 || parts[2].size() != 5)
        return {};
    QDateTime local = QLocale::c().toDateTime(QString::fromLatin1(parts[0] + ' ' + parts[1]),
                                              QStringLiteral("d-MMM-yyyy HH:mm:ss"));
    if (!local.isValid())
        return {};
    // Only relabels the clock reading as UTC, so the machine's own zone has no part in the sum.
    // For 02:44:25 -0700 the offset is -25200 seconds, and taking it away gives 09:44:25 UTC.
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
    // A missing port, or one that is no whole number, counts as 993; 0 or 70000 is kept and
    // refused below.
    const int port = body.value(u"port").toInt(993);
    server.useSsl = body.value(u"useSsl").toBool(true);
    if (server.host.isEmpty() || server.username.isEmpty() || server.password.isEmpty())
        return failure(QStringLiteral("conn_missing_server_credentials"));
    if (port < 1 || port > 65535)
        return failure(QStringLiteral("conn_error"), QStringLiteral("invalid port"),
                       QStringLiteral("bad_port"));
    // Cast only after the range check: 66529 would otherwise wrap to 993.
    server.port = quint16(port);
    const OutboundOptions outbound = options.outbound;
    // Copies are captured, as options and body are only references here. The deadline starts when
    // the work runs, so time spent waiting before that does not count.
    return deferred([server, outbound]() -> Finish {
        auto session = signIn(server, outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        session->examine("INBOX");
        session->logout();
        return function_reply::answer(
            ApiReply::json(200, QJsonObject{{QStringLiteral("success"), true}}));
    });
}

ApiReply fetchInbox(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                    const QJsonObject &body)
{
    const QString accountId = body.value(u"accountId").toString();
    if (accountId.isEmpty())
        return failure(QStringLiteral("conn_missing_account_id"));
    const std::optional<FunctionStore::EmailAccount> account =
        store.emailAccount(caller.userId, accountId);
    if (!account)
        return failure(QStringLiteral("conn_email_account_not_found"));
    Server server;
    server.host = cleanHost(account->host);
    const qint64 port = account->port.isNull() ? 993 : account->port.toLongLong();
    server.useSsl = account->useSsl.isNull() || account->useSsl.toBool();
    server.username = account->username.trimmed();
    // Goes through both closures to keepMail, which so gets the account as it was read before the
    // mail server was asked. The loop's own variable of this name hides it only inside the loop.
    const FunctionStore::EmailAccount stored = *account;
    const std::optional<QString> password =
        store.accountSecret(caller.userId, QStringLiteral("email"), accountId);
    if (!password || server.username.isEmpty() || server.host.isEmpty())
        return failure(QStringLiteral("conn_missing_credentials"));
    if (port < 1 || port > 65535)
        return failure(QStringLiteral("conn_error"), QStringLiteral("invalid port"),
                       QStringLiteral("bad_port"));
    server.port = quint16(port);
    server.password = *password;
    // A missing limit gives 25, 0 gives 1 and 500 gives 100. Being at least 1, it also keeps the
    // division for the partial size away from zero.
    const int limit = std::clamp(body.value(u"limit").toInt(defaultLimit), 1, maxLimit);
    const OutboundOptions outbound = options.outbound;
    const QString userId = caller.userId;
    const QDateTime now = options.now();
    return deferred([=]() -> Finish {
        auto session = signIn(server, outbound, QDeadlineTimer(outbound.overallTimeoutMs));
        const ImapSession::Mailbox box = session->examine("INBOX");
        QList<Stored> fetched;
        // An empty inbox has no message to ask for. Otherwise each message gets between 64 KiB and
        // 1 MiB: a bound of 10,000,000 bytes and a limit of 25 give 200,000.
        if (box.exists > 0) {
            // The answer's bound is shared out over the messages; the text comes first in a
            // message, its attachments after.
            const qint64 partial =
                std::clamp<qint64>(outbound.maxAnswerBytes / (2 * limit), 64 * 1024, 1024 * 1024);
            // Sequence numbers run from 1 to the message count: with 120 messages and a limit of
            // 25 this is 96, and 96 to 120 are 25 messages. The comparison comes first because the
            // unsigned difference would wrap in a smaller inbox.
            const quint32 from = box.exists > quint32(limit) ? box.exists - quint32(limit) + 1 : 1;
            for (const ImapSession::Fetched &message : session->fetch(from, box.exists, partial)) {
                Stored stored;
                stored.uid = message.uid;
                stored.id = messageId(accountId, box.uidValidity, message.uid);
                // The second argument says that the content was cut, the message being larger than
                // the part asked for.
                stored.mime = MimeMessage::read(message.content, message.size > partial);
                // The message's own date comes first, then the server's arrival time; the time the
                // request was prepared is the last resort.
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
        QList<FunctionStore::MailRow> rows;
        for (const Stored &message : fetched) {
            const MimeMessage &mime = message.mime;
            rows.append(FunctionStore::MailRow{
                message.id, mime.senderName, mime.senderEmail, mime.recipient, mime.subject,
                mime.snippet, mime.bodyText, message.received, message.seen, message.flagged,
                mime.hasAttachments, mime.decodeFailed});
        }
        // Works with the store it is handed, not the one fetchInbox had, and holds its own copies
        // of the rows, the account and the time.
        return [=](FunctionStore &store) -> ApiReply {
            const std::optional<QList<FunctionStore::MailMarks>> marks =
                store.keepMail(userId, accountId, stored, rows, now);
            if (!marks)
                return failure(QStringLiteral("conn_email_account_not_found"));
            QJsonArray messages;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const FunctionStore::MailRow &row = rows[i];
                // Read and starred are taken from the store's marks, not from the flags just
                // fetched. This needs one mark for each row, in the rows' order.
                const FunctionStore::MailMarks &kept = marks->at(i);
                QJsonObject message{
                    {QStringLiteral("id"), row.id},
                    {QStringLiteral("snippet"), row.snippet},
                    {QStringLiteral("body_text"), row.bodyText},
                    {QStringLiteral("received_at"), row.receivedAt.toUTC().toString(Qt::ISODate)},
                    {QStringLiteral("is_read"), kept.isRead},
                    {QStringLiteral("is_starred"), kept.isStarred},
                    {QStringLiteral("has_attachments"), row.hasAttachments}};
                // Missing keys let the client show its own stand-ins.
                if (!row.senderName.isEmpty())
                    message.insert(QStringLiteral("sender_name"), row.senderName);
                if (!row.senderEmail.isEmpty())
                    message.insert(QStringLiteral("sender_email"), row.senderEmail);
                if (!row.recipient.isEmpty())
                    message.insert(QStringLiteral("recipient"), row.recipient);
                if (!row.subject.isEmpty())
                    message.insert(QStringLiteral("subject"), row.subject);
                if (!kept.relatedNodeId.isEmpty())
                    message.insert(QStringLiteral("related_node_id"), kept.relatedNodeId);
                if (row.decodeFailed)
                    message.insert(QStringLiteral("decode_failed"), true);
                messages.append(message);
            }
            return ApiReply::json(200, QJsonObject{{QStringLiteral("success"), true},
                                                   {QStringLiteral("messages"), messages}});
        };
    });
}

} // namespace

// Account "a1", UIDVALIDITY "7" and UID 42 give "imap-a1-7-42". The UIDVALIDITY is part of it
// because a server may hand out UIDs anew once that value changes.
QString messageId(const QString &accountId, const QByteArray &uidValidity, quint32 uid)
{
    return QStringLiteral("imap-%1-%2-%3")
        .arg(accountId, QString::fromLatin1(uidValidity))
        .arg(uid);
}

ApiReply prepare(FunctionStore &store, const ServerOptions &options, const Caller &caller,
                 const QJsonObject &body)
{
    const QString action = body.value(u"action").toString();
    if (action == QLatin1String("test"))
        return test(options, body);
    if (action == QLatin1String("fetch_inbox"))
        return fetchInbox(store, options, caller, body);
    // Action names must match exactly, case included; an unknown one goes back in the failure, cut
    // to 60 characters.
    return failure(QStringLiteral("conn_unknown_action"), action.left(60));
}

} // namespace wexo::server::email_function
