#pragma once

#include "records/email_account.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One message of an inbox: a row of "email_messages", or a message a mail function fetched.
// "received_at" is held in local time.
class EmailMessage
{
public:
    // The fields copyWith may replace; absent ones keep the message's value.
    struct Changes
    {
        std::optional<bool> isRead = {};
        std::optional<bool> isStarred = {};
        std::optional<QString> relatedNodeId = {};
        // Clears the link, also when a new one is given in the same call.
        bool unsetRelatedNodeId = false;
    };

    QString id;
    QString accountId;
    QString accountName = QStringLiteral("Inbox");
    QString accountColor = QStringLiteral("#38BDF8");
    QString senderName = QStringLiteral("Unbekannt");
    QString senderEmail;
    QString recipient;
    QString subject = QStringLiteral("(Kein Betreff)");
    QString snippet;
    std::optional<QString> bodyText;
    QDateTime receivedAt;
    bool isRead = false;
    bool isStarred = false;
    bool hasAttachments = false;
    // The mail function could not read the mail as written ("decode_failed"): what shows of it
    // may be incomplete or garbled, and the inbox says so.
    bool decodeFailed = false;
    // The task or note made from the message.
    std::optional<QString> relatedNodeId;

    // Control characters are taken out of every text as it is read (the body keeps its line
    // breaks and tabs).
    // A stored row; "id" must be a text. Missing or null keys take the defaults above, a
    // missing or unreadable "received_at" is now. A text or flag of another JSON type throws
    // JsonTypeError.
    static EmailMessage fromJson(const QJsonObject &row);
    // A message "email-proxy" fetched for the account: its id, name and colour label the
    // message; the sender is "Absender", the sender address the account's trimmed username and
    // the recipient its address when the answer names none; without "id" a made-up "mail-" id.
    static EmailMessage fromImapFetch(const QJsonObject &message, const EmailAccount &account);
    // A message "m365-mail" fetched: account "m365" in "#0078D4" under the display name; the
    // mailbox address stands in for a missing sender address and recipient.
    static EmailMessage fromM365Fetch(const QJsonObject &message, const QString &address,
                                      const QString &displayName);

    // Every key; "body_text", "related_node_id" and "decode_failed" only when set; "received_at" as
    // local time without a zone designator.
    QJsonObject toJson() const;
    EmailMessage copyWith(const Changes &changes) const;
};

// The marks of a stored message that the user changes ("is_read", "is_starred",
// "related_node_id"); a write carries only those set.
struct EmailMessageMarks
{
    std::optional<bool> isRead = {};
    std::optional<bool> isStarred = {};
    std::optional<QString> relatedNodeId = {};
};
