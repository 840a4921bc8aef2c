/*
 * Turns a mail, the loaded nodes and the pane's remembered choices into the plain values the
 * detail pane shows. The functions keep no state of their own: they read their arguments and
 * return text, lists or a link. Fallbacks are settled at this level, so a missing name, body or
 * folder still gives something to show.
 */
#include "mail/inbox/email_detail_rules.h"

#include "time/date_utils.h"

namespace email_detail {

QString avatarLetter(const EmailMessage &message)
{
    if (message.senderName.isEmpty())
        return QStringLiteral("?");
    // A whole character, also when it lies outside the basic plane.
    const qsizetype length = message.senderName.at(0).isHighSurrogate() ? 2 : 1;
    return message.senderName.left(length).toUpper();
}

QString senderLine(const EmailMessage &message)
{
    return message.senderName + QStringLiteral(" <") + message.senderEmail + QLatin1Char('>');
}

QString recipientLine(const EmailMessage &message, const Translator &texts)
{
    return texts(QStringLiteral("email_detail_to")) + QLatin1Char(' ') + message.recipient +
           QStringLiteral(" • ") +
           date_utils::formatEmailDate(message.receivedAt, texts.isGerman());
}

QString bodyOf(const EmailMessage &message)
{
    // An absent body and an empty one both fall back to the snippet.
    return message.bodyText && !message.bodyText->isEmpty() ? *message.bodyText : message.snippet;
}

std::optional<Link> linkOf(const EmailMessage &message, const NodeList &nodes)
{
    if (!message.relatedNodeId)
        return std::nullopt;
    Link link;
    link.node = nodes.find(*message.relatedNodeId);
    link.isNote = link.node && link.node->isNote();
    return link;
}

QList<std::pair<int, QString>> estimateItems()
{
    return {{15, QStringLiteral("duration_15min")},
            {30, QStringLiteral("duration_30min")},
            {60, QStringLiteral("duration_1h")},
            {90, QStringLiteral("duration_90min")}};
}

QStringList folderItems(const QStringList &folders)
{
    return folders.isEmpty() ? QStringList{generalNotes} : folders;
}

QString shownFolder(const QString &remembered, const QStringList &folders)
{
    const QStringList offered = folderItems(folders);
    // Taking the first entry needs no check, because folderItems puts "General Notes" in place of
    // an empty list.
    return offered.contains(remembered) ? remembered : offered.first();
}

bool Choices::busyFor(const QString &messageId) const
{
    // A mode other than note looks in the task set, so a mail busy becoming a task does not block
    // its note button.
    return (mode == noteMode ? creatingNotesFor : creatingTasksFor).contains(messageId);
}

} // namespace email_detail
