/*
 * Builds inbox messages from three sources, a stored row, an IMAP fetch and a Microsoft 365 fetch,
 * and writes them back as JSON. Each reader first fills in its own defaults and then calls
 * readCommon, which falls back on those values where the message names none; setting them
 * afterwards would overwrite what the message says. Ids are settled apart from the common part: a
 * stored row must bring one, while a fetched message may get one made up by client_id.
 */
#include "records/email_message.h"

#include "records/client_id.h"
#include "records/control_characters.h"
#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"

namespace {

// The fields every reader takes from the message alike, over the reader's own defaults.
// A mail's texts come from its sender: no control character reaches the inbox, a title made
// from the mail or an export.
void readCommon(EmailMessage &m, const QJsonObject &row)
{
    using json_read::flag;
    using json_read::text;
    // The fallback is cleaned as well, so a username or address standing in for a missing sender
    // passes the same filter.
    const auto line = [&](QLatin1String key, const QString &fallback) {
        return control_characters::cleaned(text(row, key).value_or(fallback),
                                           control_characters::Breaks::Blank);
    };
    m.senderName = line(QLatin1String("sender_name"), m.senderName);
    m.senderEmail = line(QLatin1String("sender_email"), m.senderEmail);
    m.recipient = line(QLatin1String("recipient"), m.recipient);
    m.subject = line(QLatin1String("subject"), m.subject);
    m.snippet = line(QLatin1String("snippet"), QString());
    // A missing body stays absent and isn't turned into an empty text, so that toJson can leave
    // the key out again.
    m.bodyText = text(row, QLatin1String("body_text"));
    if (m.bodyText)
        m.bodyText = control_characters::cleaned(*m.bodyText, control_characters::Breaks::Keep);
    // A message without a usable time takes the moment of reading and so counts as just received.
    m.receivedAt =
        instants::fromJson(row.value(QLatin1String("received_at"))).value_or(DomainClock::now());
    m.isRead = flag(row, QLatin1String("is_read")).value_or(false);
    m.isStarred = flag(row, QLatin1String("is_starred")).value_or(false);
    m.hasAttachments = flag(row, QLatin1String("has_attachments")).value_or(false);
    m.decodeFailed = flag(row, QLatin1String("decode_failed")).value_or(false);
    m.relatedNodeId = text(row, QLatin1String("related_node_id"));
}

} // namespace

EmailMessage EmailMessage::fromJson(const QJsonObject &row)
{
    using json_read::text;
    EmailMessage m;
    // Without an id a stored row couldn't be addressed again, so no id is made up here; the read
    // throws instead.
    m.id = json_read::requiredText(row, QLatin1String("id"));
    m.accountId = text(row, QLatin1String("account_id")).value_or(QString());
    m.accountName = text(row, QLatin1String("account_name")).value_or(m.accountName);
    m.accountColor = text(row, QLatin1String("account_color")).value_or(m.accountColor);
    readCommon(m, row);
    return m;
}

EmailMessage EmailMessage::fromImapFetch(const QJsonObject &message, const EmailAccount &account)
{
    EmailMessage m;
    // An account not yet stored has no id, which leaves the message with an empty account id.
    m.accountId = account.id.value_or(QString());
    m.accountName = account.name;
    m.accountColor = account.color;
    m.senderName = QStringLiteral("Absender");
    m.senderEmail = account.username.trimmed();
    m.recipient = account.emailAddress;
    readCommon(m, message);
    // The made-up id is computed even when the message brings its own, because value_or evaluates
    // its argument first; the running count then merely skips a number. Fetching the same message
    // twice without an id gives two different ids.
    m.id = json_read::text(message, QLatin1String("id"))
               .value_or(client_id::next(QStringLiteral("mail-") + m.accountId + u'-'));
    return m;
}

EmailMessage EmailMessage::fromM365Fetch(const QJsonObject &message, const QString &address,
                                         const QString &displayName)
{
    EmailMessage m;
    // A fixed text in place of a row id: all messages read this way share it, whatever their
    // mailbox address.
    m.accountId = QStringLiteral("m365");
    m.accountName = displayName;
    m.accountColor = QStringLiteral("#0078D4");
    m.senderName = QStringLiteral("Absender");
    m.senderEmail = address;
    m.recipient = address;
    readCommon(m, message);
    m.id = json_read::text(message, QLatin1String("id"))
               .value_or(client_id::next(QStringLiteral("m365mail-")));
    return m;
}

QJsonObject EmailMessage::toJson() const
{
    // A mail received at 08:15 UTC is written as "T10:15:00.000" on a machine two hours ahead. The
    // text names the right instant only when read in the same zone.
    QJsonObject json{
        {QStringLiteral("id"), id},
        {QStringLiteral("account_id"), accountId},
        {QStringLiteral("account_name"), accountName},
        {QStringLiteral("account_color"), accountColor},
        {QStringLiteral("sender_name"), senderName},
        {QStringLiteral("sender_email"), senderEmail},
        {QStringLiteral("recipient"), recipient},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("snippet"), snippet},
        {QStringLiteral("received_at"),
         instants::toLocal(receivedAt).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"))},
        {QStringLiteral("is_read"), isRead},
        {QStringLiteral("is_starred"), isStarred},
        {QStringLiteral("has_attachments"), hasAttachments},
    };
    if (bodyText)
        json.insert(QStringLiteral("body_text"), *bodyText);
    if (relatedNodeId)
        json.insert(QStringLiteral("related_node_id"), *relatedNodeId);
    // Written only when true; readCommon takes a missing key as false, so both cases survive a
    // round trip.
    if (decodeFailed)
        json.insert(QStringLiteral("decode_failed"), true);
    return json;
}

EmailMessage EmailMessage::copyWith(const Changes &c) const
{
    // Everything but the two marks and the link is carried over, the id included, so the copy
    // still stands for the same message.
    EmailMessage m = *this;
    m.isRead = c.isRead.value_or(isRead);
    m.isStarred = c.isStarred.value_or(isStarred);
    if (c.relatedNodeId)
        m.relatedNodeId = c.relatedNodeId;
    // Comes after the assignment above, which is what lets clearing win over a new link.
    if (c.unsetRelatedNodeId)
        m.relatedNodeId.reset();
    return m;
}
