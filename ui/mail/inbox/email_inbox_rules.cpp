/*
 * Turns the store's mails and mailboxes into what the inbox window displays, keeping no state
 * between calls. The window first narrows the mails with filterMessages, then gives select both
 * the narrowed and the full list. The mailbox choices and the card's size are worked out
 * independently of that.
 */
#include "mail/inbox/email_inbox_rules.h"

#include "theme/color_utils.h"

namespace email_inbox {

QList<EmailMessage> filterMessages(const QList<EmailMessage> &messages,
                                   const std::optional<QString> &accountFilter,
                                   const QString &search)
{
    const bool filtered = accountFilter && !accountFilter->isEmpty();
    const QString needle = search.toLower();
    QList<EmailMessage> shown;
    for (const EmailMessage &message : messages) {
        if (filtered && message.accountId != *accountFilter)
            continue;
        // One field has to contain the whole search text; words are not matched separately. "anna
        // invoice" does not find a mail from Anna with the subject "Invoice", as neither field
        // holds both words together.
        if (!needle.isEmpty() && !message.subject.toLower().contains(needle) &&
            !message.senderName.toLower().contains(needle) &&
            !message.senderEmail.toLower().contains(needle) &&
            !message.snippet.toLower().contains(needle))
            continue;
        shown.append(message);
    }
    return shown;
}

Selection select(const QList<EmailMessage> &shown, const QList<EmailMessage> &all,
                 const std::optional<QString> &selectedId)
{
    Selection selection{selectedId, std::nullopt};
    // Only a missing id is replaced. An id whose mail is filtered out or gone is kept, so the
    // selection does not jump while the user types.
    if (!selection.selectedId && !shown.isEmpty())
        selection.selectedId = shown.first().id;
    if (!selection.selectedId)
        return selection;
    // The shown mails come first and the full list is the fallback, which finds a selected mail
    // that the filter hides.
    for (const QList<EmailMessage> *list : {&shown, &all}) {
        for (const EmailMessage &message : *list) {
            if (message.id == *selection.selectedId) {
                selection.message = message;
                return selection;
            }
        }
    }
    // The id stays without a mail, so the same mail is selected again if it returns to the store.
    return selection;
}

QList<MailboxChoice> mailboxChoices(const QList<EmailAccount> &mailboxes, const Translator &texts)
{
    // An empty result means there is nothing to choose between.
    if (mailboxes.size() <= 1)
        return {};
    QList<MailboxChoice> choices{
        {std::nullopt, texts(QStringLiteral("email_inbox_list_all_inboxes")), std::nullopt}};
    for (const EmailAccount &mailbox : mailboxes)
        choices.append({mailbox.id.value_or(QString()), mailbox.name,
                        color_utils::hexToAccentColor(mailbox.color)});
    return choices;
}

FloatingWindowFrame::Options frameOptions()
{
    FloatingWindowFrame::Options options;
    options.width = {980, 640, 700, 0};
    options.height = {720, 480, 500, 0};
    return options;
}

// Each axis is worked out on its own from the window's size, so a wide but low window can reduce
// the height alone.
QSize cardSize(QSize window)
{
    const FloatingWindowFrame::Options options = frameOptions();
    return {
        FloatingWindowFrame::sizeAlong(options.width.preferred, window.width(), options.width),
        FloatingWindowFrame::sizeAlong(options.height.preferred, window.height(), options.height)};
}

} // namespace email_inbox
