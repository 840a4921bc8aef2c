/*
 * Turns the JSON answers of two server functions into message lists, a failure text or a
 * connection test result. Each public coroutine builds a request body, awaits one function call
 * and hands its outcome to a reader in the anonymous namespace, which does the judging and sends
 * nothing itself. The two inbox readers share one loop over the elements but differ in what they
 * take for an empty mailbox. Nothing is kept between calls, so they may run in any order.
 */
#include "calendar_mail/email_service.h"

#include "calendar_mail/function_answer.h"
#include "client/edge_invoke.h"
#include "client/log.h"
#include "json/json_type_error.h"

#include <QJsonArray>

namespace {

using function_answer::objectOf;
using function_answer::succeeded;

// Serves both as the key looked up in an answer and as the name reported when an element has the
// wrong type.
const QString kMessages = QStringLiteral("messages");

// Every element must be a readable object; one that is not fails the whole list.
template<typename Read>
Result<QList<EmailMessage>> readMessages(const QJsonArray &elements, const Read &read)
{
    QList<EmailMessage> messages;
    // All or nothing: with three elements of which the last is a text, the two messages already
    // read are dropped and only the failure is returned. The order of the array is kept.
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            return BackendFailure::of(JsonTypeError(kMessages, QStringLiteral("list of objects")));
        // The message readers report a malformed message as a JsonTypeError.
        try {
            messages.append(read(element.toObject()));
        } catch (const JsonTypeError &error) {
            return BackendFailure::of(error);
        }
    }
    return messages;
}

// Sorts the outcome in steps: the call failed, the answer is unusable, success is true, success is
// no boolean, success is false. Each step relies on the ones before it.
Result<QList<EmailMessage>> readInbox(const Result<FunctionResponse> &called,
                                      const EmailAccount &account)
{
    if (!called)
        return called.error();
    const std::optional<QJsonObject> answer = objectOf(called.value());
    // Only the presence of "success" is tested here; its type is judged further down.
    if (!answer || !answer->contains(QLatin1String("success")))
        return BackendFailure::local(QStringLiteral("conn_service_unavailable"));
    const QJsonValue messages = answer->value(kMessages);
    if (succeeded(*answer)) {
        if (!messages.isArray())
            return QList<EmailMessage>();
        return readMessages(messages.toArray(), [&account](const QJsonObject &message) {
            return EmailMessage::fromImapFetch(message, account);
        });
    }
    const QJsonValue success = answer->value(QLatin1String("success"));
    // Reached when "success" is not true. Only a real false counts as a failure, so {"success":
    // "no"} ends here as an empty list.
    if (!success.isBool())
        return QList<EmailMessage>();
    const QJsonValue detail = answer->value(QLatin1String("detail"));
    qCDebug(lcBackend).noquote() << QStringLiteral("Email proxy error detail: ") +
                                        (detail.isString() ? detail.toString()
                                                           : QStringLiteral("null"));
    return BackendFailure::local(
        function_answer::failureText(*answer, QStringLiteral("conn_fetch_emails_failed")));
}

Result<QList<EmailMessage>> readM365Inbox(const Result<FunctionResponse> &called,
                                          const QString &address, const QString &displayName)
{
    if (!called)
        return called.error();
    const std::optional<QJsonObject> answer = objectOf(called.value());
    const QString failed = QStringLiteral("m365_mail_failed");
    if (!answer)
        return BackendFailure::local(failed);
    const QJsonValue messages = answer->value(kMessages);
    // Stricter than readInbox(): {"success": true} without an array is a failure here, not an
    // empty inbox. The text comes from messageOr(), so no detail or cause is joined to it.
    if (!succeeded(*answer) || !messages.isArray())
        return BackendFailure::local(function_answer::messageOr(*answer, failed));
    return readMessages(messages.toArray(), [&](const QJsonObject &message) {
        return EmailMessage::fromM365Fetch(message, address, displayName);
    });
}

EmailConnectionTestResult readEmailTest(const Result<FunctionResponse> &called)
{
    const QString prefix = QStringLiteral("Email test connection error: ");
    if (!called) {
        // The form has only a result to show, so the failure's own text goes to the log and the
        // user sees the general "conn_error".
        logFailure(lcBackend(), prefix, called.error());
        return {false, QStringLiteral("conn_error"), std::nullopt};
    }
    const std::optional<QJsonObject> answer = objectOf(called.value());
    if (!answer)
        return {false, QStringLiteral("conn_service_unavailable"), std::nullopt};
    try {
        // testResult() throws when "message" or "detail" is of the wrong type; the catch turns
        // that into a result as well, so no exception leaves the coroutine.
        return function_answer::testResult(*answer);
    } catch (const JsonTypeError &error) {
        logFailure(lcBackend(), prefix, error);
        return {false, QStringLiteral("conn_error"), std::nullopt};
    }
}

} // namespace

QCoro::Task<Result<QList<EmailMessage>>> EmailService::fetchInbox(BackendClient &client,
                                                                  EmailAccount account)
{
    // Must come first: the body below dereferences account.id.
    if (!account.id || !account.hasVaultSecret())
        co_return QList<EmailMessage>();
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("fetch_inbox")},
                           {QStringLiteral("accountId"), *account.id},
                           {QStringLiteral("limit"), inboxLimit}};
    // The account is held by value in the coroutine frame and outlives the wait; the client is a
    // reference, so the caller keeps it alive until the task ends.
    const Result<FunctionResponse> called =
        co_await edge_invoke::invokeEdgeFunction(client, QStringLiteral("email-proxy"), body);
    Result<QList<EmailMessage>> read = readInbox(called, account);
    if (!read)
        logFailure(lcBackend(), QStringLiteral("Error fetching emails via proxy: "), read.error());
    co_return read;
}

QCoro::Task<Result<QList<EmailMessage>>>
EmailService::fetchM365Inbox(BackendClient &client, QString address, QString displayName)
{
    // The body names no account; address and display name go only to the reader, which passes them
    // on to each message.
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("fetch_inbox")},
                           {QStringLiteral("limit"), inboxLimit}};
    const Result<FunctionResponse> called =
        co_await edge_invoke::invokeEdgeFunction(client, QStringLiteral("m365-mail"), body);
    Result<QList<EmailMessage>> read = readM365Inbox(called, address, displayName);
    co_return read;
}

QCoro::Task<EmailConnectionTestResult>
EmailService::testConnectionDetailed(BackendClient &client, QString accountType, QString host,
                                     int port, bool useSsl, QString username, QString password)
{
    // The cleaned values are both tested and sent, so a password of spaces alone counts as missing
    // and no request is made.
    const QString cleanHost = _cleanHost(host);
    const QString cleanUser = username.trimmed();
    const QString cleanPassword = password.trimmed();
    if (cleanHost.isEmpty() || cleanUser.isEmpty() || cleanPassword.isEmpty()) {
        const EmailConnectionTestResult missing{
            false, QStringLiteral("conn_missing_server_credentials"), std::nullopt};
        co_return missing;
    }
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("test")},
                           {QStringLiteral("accountType"), accountType},
                           {QStringLiteral("host"), cleanHost},
                           {QStringLiteral("port"), port},
                           {QStringLiteral("useSsl"), useSsl},
                           {QStringLiteral("username"), cleanUser},
                           {QStringLiteral("password"), cleanPassword}};
    const Result<FunctionResponse> called =
        co_await edge_invoke::invokeEdgeFunction(client, QStringLiteral("email-proxy"), body);
    const EmailConnectionTestResult result = readEmailTest(called);
    co_return result;
}

QString EmailService::_cleanHost(const QString &host)
{
    const QString trimmed = host.trimmed();
    for (const QLatin1String prefix : {QLatin1String("imap://"), QLatin1String("imaps://")}) {
        if (trimmed.startsWith(prefix, Qt::CaseInsensitive))
            return trimmed.mid(prefix.size());
    }
    return trimmed;
}
