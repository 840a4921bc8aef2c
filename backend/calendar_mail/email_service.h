#pragma once

#include "calendar_mail/connection_test_result.h"
#include "client/result.h"
#include "records/email_account.h"
#include "records/email_message.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class BackendClient;

// The newest messages of a mailbox and the connection test of the mail account form, through
// the server functions "email-proxy" and "m365-mail"; the application never speaks IMAP itself.
// A fetch's failure text is a text-catalogue key or the server's own message.
class EmailService
{
public:
    EmailService() = delete;

    static constexpr int inboxLimit = 25;

    // The account's newest messages in the function's order; none without id or vault secret.
    // {"success": false} fails with its "message" or "conn_fetch_emails_failed"; an answer that
    // is no object or has no "success" fails with "conn_service_unavailable" (so a sync does not
    // take it for an empty inbox); a success without a list of messages is an empty inbox.
    static QCoro::Task<Result<QList<EmailMessage>>> fetchInbox(BackendClient &client,
                                                               EmailAccount account);
    // The Microsoft 365 mailbox; anything but a success with a list fails with its "message" or
    // "m365_mail_failed". The call's own failure passes unlogged.
    static QCoro::Task<Result<QList<EmailMessage>>>
    fetchM365Inbox(BackendClient &client, QString address, QString displayName);
    // Never fails: every failure is a result.
    static QCoro::Task<EmailConnectionTestResult>
    testConnectionDetailed(BackendClient &client, QString accountType, QString host, int port,
                           bool useSsl, QString username, QString password);

    // Trims; drops one leading "imap://" or "imaps://", in any case.
    static QString _cleanHost(const QString &host);
};
