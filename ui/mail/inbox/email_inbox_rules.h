#pragma once

#include "framing/floating_window_frame.h"
#include "records/email_account.h"
#include "records/email_message.h"
#include "translator.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// What the inbox window shows, worked out without widgets: which mails pass the mailbox choice
// and the search, which one the detail pane shows, which mailboxes the choice offers and how
// large the card is.
namespace email_inbox {

// The mails of that mailbox (none or an empty id: every one) whose subject, sender name,
// sender address or snippet contains the search text, ignoring case; the order is kept. The
// search text is taken as typed, untrimmed; the body is never searched.
QList<EmailMessage> filterMessages(const QList<EmailMessage> &messages,
                                   const std::optional<QString> &accountFilter,
                                   const QString &search);

struct Selection
{
    // The id the window keeps: the one it had, else the first shown mail's; never cleared.
    std::optional<QString> selectedId;
    // The mail of that id among the shown ones, else among all; none when it has gone.
    std::optional<EmailMessage> message;
};
Selection select(const QList<EmailMessage> &shown, const QList<EmailMessage> &all,
                 const std::optional<QString> &selectedId);

struct MailboxChoice
{
    // None for "all inboxes".
    std::optional<QString> accountId;
    QString label;
    // The mailbox's colour (ARGB); none for "all inboxes".
    std::optional<quint32> colour;
};
// Nothing for a single mailbox (or none); else "all inboxes" first, then one per mailbox in the
// given order.
QList<MailboxChoice> mailboxChoices(const QList<EmailAccount> &mailboxes, const Translator &texts);

// 980 × 720, shrinking with a window above 700 × 500 down to 640 × 480.
FloatingWindowFrame::Options frameOptions();
QSize cardSize(QSize window);

} // namespace email_inbox
