// E-mail accounts and the inbox: the accounts' passwords go to the server's vault, their
// mailboxes are read through the server, and mails become notes and tasks on the board.
#include "accounts/mail_store.h"

#include "accounts/accounts_host.h"
#include "accounts/accounts_store.h"
#include "accounts/accounts_substores_host.h"
#include "app_translations.h"
#include "calendar_mail/email_service.h"
#include "calendar_mail/function_answer.h"
#include "calendar_mail/legacy_credentials.h"
#include "messages/state_messages.h"
#include "records/client_id.h"
#include "records/control_characters.h"
#include "services/record_rows.h"
#include "services/supabase_service.h"
#include "store/load_ticket.h"
#include "time/domain_clock.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace {

// The Microsoft 365 mailbox has no e-mail account row of its own. This id stands in for one:
// mailboxAccounts gives it to the account it builds, syncM365Mail merges under it, and
// _saveEmailMarks knows by it which mails have no marks to write.
const QString kM365Mailbox = QStringLiteral("m365");

// A mail's texts are its sender's, however the message came to be: no separator splits the row
// of a title made from it, no direction control turns it round.
QString oneLine(const QString &text)
{
    return control_characters::cleaned(text, control_characters::Breaks::Blank);
}

// 5.3.2025 09:07: no leading zeros in the date, two digits for the time.
QString receivedText(const QDateTime &received)
{
    // The zone is changed before day and month are read, because the date can move with it: 23:30
    // UTC on 5 March reads "6.3.2025 00:30" in a zone one hour ahead.
    const QDateTime local = received.toTimeZone(DomainClock::timeZone());
    return QStringLiteral("%1.%2.%3 %4")
        .arg(local.date().day())
        .arg(local.date().month())
        .arg(local.date().year())
        .arg(local.time().toString(QStringLiteral("HH:mm")));
}

} // namespace

// Both are kept by address and not owned, so they have to outlive the store.
MailStore::MailStore(AccountsStore &accounts, AccountsSubstoresHost &parts)
    : _accounts(&accounts)
    , _parts(&parts)
{}

MailStore::~MailStore() = default;

// Callers change the fields first and call this last: a directly connected slot runs inside the
// emit and may read the store there. The signal goes out before notify.
void MailStore::noteChange(StateAspects aspects)
{
    emit noted(aspects);
    notify(aspects);
}

// No value keeps the accounts already held, while an empty list empties them. The change is noted
// in both cases.
void MailStore::setLoadedAccounts(const std::optional<QList<EmailAccount>> &accounts)
{
    if (accounts)
        _allEmailAccounts = *accounts;
    noteChange(state_aspects::accounts | StateAspect::Mail);
}

// Replaces the whole list, links to nodes included, and keeps the order it is given. mergeMessages
// is the one that carries links over and sorts.
void MailStore::setLoadedMessages(const QList<EmailMessage> &messages)
{
    _allEmailMessages = messages;
    noteChange(StateAspect::Mail);
}

// Leaves the sync flags alone, so a sync still under way goes on showing as running until it ends.
// clearSignedOut lowers them as well.
void MailStore::clearWorkspaceData()
{
    _allEmailAccounts.clear();
    _allEmailMessages.clear();
    noteChange(state_aspects::accounts | StateAspect::Mail);
}

void MailStore::clearSignedOut()
{
    // Lowered before the lists are cleared, because clearWorkspaceData notes the change and
    // whoever listens should already find the flags down.
    _isSyncingEmails = false;
    _isSyncingM365Mail = false;
    clearWorkspaceData();
}

// Takes the link off mails whose node is gone, in memory only: nothing is written to the backend
// here. With no mail affected, the held list is not replaced and no change is noted.
void MailStore::forgetNodeLinks(const QSet<QString> &removedNodeIds)
{
    QList<EmailMessage> messages = _allEmailMessages;
    bool changed = false;
    for (EmailMessage &message : messages) {
        if (message.relatedNodeId && removedNodeIds.contains(*message.relatedNodeId)) {
            message = message.copyWith({.unsetRelatedNodeId = true});
            changed = true;
        }
    }
    if (!changed)
        return;
    _allEmailMessages = messages;
    noteChange(StateAspect::Mail);
}

// Drops the mails held under one mailbox id but notes no change, so screens hear of it only when
// the caller notes one. The accounts stay untouched.
void MailStore::forgetMailbox(const QString &mailboxId)
{
    QList<EmailMessage> kept;
    for (const EmailMessage &message : std::as_const(_allEmailMessages)) {
        if (message.accountId != mailboxId)
            kept.append(message);
    }
    _allEmailMessages = kept;
}

// The helper works on a copy of the held list, which then becomes the held list; the accounts it
// reports as changed go back to the caller. No change is noted here.
QList<EmailAccount> MailStore::takeMigratedSecrets(const QList<EmailAccount> &migrated,
                                                   const QStringList &ids)
{
    QList<EmailAccount> accounts = _allEmailAccounts;
    const QList<EmailAccount> changed =
        legacy_credentials::withMigratedSecrets(accounts, migrated, ids);
    _allEmailAccounts = accounts;
    return changed;
}

// Replaces the held account of the same id and ignores one that is no longer held, so a late sync
// result cannot bring a deleted account back. It notes no change; _syncEmailAccount does that
// after each call.
void MailStore::_replaceEmailAccount(const EmailAccount &account)
{
    QList<EmailAccount> accounts = _allEmailAccounts;
    const auto found =
        std::find_if(accounts.begin(), accounts.end(),
                     [&](const EmailAccount &held) { return held.id == account.id; });
    if (found == accounts.end())
        return;
    *found = account;
    _allEmailAccounts = accounts;
}

// Filters on each call, so a changed link shows without a reload. An account without an id is left
// out, since isAccountShown is asked by id.
QList<EmailAccount> MailStore::emailAccounts() const
{
    AccountsStore &owner = *_accounts;
    QList<EmailAccount> shown;
    for (const EmailAccount &account : _allEmailAccounts) {
        if (account.id && owner.isAccountShown(QStringLiteral("email"), *account.id, false))
            shown.append(account);
    }
    return shown;
}

// Says only that the connection covers mail, not that this workspace shows it. mailboxAccounts and
// syncM365Mail ask isM365ShownInInbox as well.
bool MailStore::hasM365Mailbox() const
{
    const std::optional<M365Connection> &connection = _accounts->connections().m365Connection();
    return connection && connection->hasMailScope();
}

bool MailStore::isM365ShownInInbox() const
{
    const std::optional<M365Connection> &connection = _accounts->connections().m365Connection();
    return connection && _accounts->isAccountShown(QStringLiteral("m365"), connection->id, false);
}

// The shown e-mail accounts, followed by one account built from the Microsoft 365 connection. That
// one lives only in the returned list and never enters _allEmailAccounts, so no sync or update
// writes it back as a row.
QList<EmailAccount> MailStore::mailboxAccounts() const
{
    AccountsSubstoresHost &parts = *_parts;
    QList<EmailAccount> accounts = emailAccounts();
    if (!hasM365Mailbox() || !isM365ShownInInbox())
        return accounts;
    // The dereference relies on hasM365Mailbox having found a connection just above.
    const M365Connection &connection = *_accounts->connections().m365Connection();
    const QString address = connection.accountEmail.value_or(QString());
    EmailAccount mailbox;
    mailbox.id = kM365Mailbox;
    mailbox.userId = connection.userId;
    mailbox.workspaceId = parts.accountsWorkspaceId();
    mailbox.name = address.isEmpty() ? QStringLiteral("Microsoft 365") : address;
    mailbox.emailAddress = address;
    mailbox.username = address;
    mailbox.accountType = QStringLiteral("m365_graph");
    mailbox.serverHost.clear();
    // Host, port and password only fill the record here: syncM365Mail reads the mailbox with the
    // address and a display name and passes none of these on.
    mailbox.serverPort = 993;
    mailbox.useSsl = true;
    mailbox.isActive = true;
    mailbox.encryptedPassword.clear();
    mailbox.color = QStringLiteral("#0078D4");
    // Derived from the flag on each call, so raising or lowering it needs a noted change for
    // screens to follow. A failed read goes out through reportAccountsError instead.
    mailbox.syncStatus = _isSyncingM365Mail ? QStringLiteral("syncing") : QStringLiteral("ok");
    mailbox.lastSyncedAt = connection.lastSyncAt;
    accounts.append(mailbox);
    return accounts;
}

// Keeps the held order and leaves out mails of mailboxes not shown. With mails held for A and B
// and only A shown, B's mails stay in memory and reappear once B is shown again, without a fetch.
QList<EmailMessage> MailStore::emailMessages() const
{
    QSet<QString> mailboxes;
    for (const EmailAccount &account : mailboxAccounts())
        mailboxes.insert(account.id.value_or(QString()));
    QList<EmailMessage> shown;
    for (const EmailMessage &message : _allEmailMessages) {
        if (mailboxes.contains(message.accountId))
            shown.append(message);
    }
    return shown;
}

// Counts over emailMessages rather than the held list, so mails of a mailbox that is not shown do
// not raise the number.
int MailStore::unreadEmailsCount() const
{
    const QList<EmailMessage> shown = emailMessages();
    return int(std::count_if(shown.begin(), shown.end(),
                             [](const EmailMessage &message) { return !message.isRead; }));
}

// The mark moves in memory at once and the write follows without being awaited; a QCoro task
// starts immediately and runs on when its handle is dropped. An unknown id changes and writes
// nothing. The value written is read from the changed copy: an unread mail goes from false to
// true, and true is written.
void MailStore::toggleEmailRead(const QString &messageId)
{
    if (const std::optional<EmailMessage> changed = _changeEmailMessage(
            messageId, [](const EmailMessage &m) { return m.copyWith({.isRead = !m.isRead}); }))
        _saveEmailMarks(*changed, {.isRead = changed->isRead});
}

void MailStore::toggleEmailStarred(const QString &messageId)
{
    if (const std::optional<EmailMessage> changed =
            _changeEmailMessage(messageId, [](const EmailMessage &m) {
                return m.copyWith({.isStarred = !m.isStarred});
            }))
        _saveEmailMarks(*changed, {.isStarred = changed->isStarred});
}

// Applies the change to the mail of that id, stores the list and notes it. No value comes back for
// an unknown id, which tells the toggles to write nothing. The mail is returned as a copy, since a
// sync may replace the list while the write is under way.
std::optional<EmailMessage>
MailStore::_changeEmailMessage(const QString &messageId,
                               const std::function<EmailMessage(const EmailMessage &)> &change)
{
    QList<EmailMessage> messages = _allEmailMessages;
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&](const EmailMessage &m) { return m.id == messageId; });
    if (found == messages.end())
        return std::nullopt;
    *found = change(*found);
    const EmailMessage changed = *found;
    _allEmailMessages = messages;
    noteChange(StateAspect::Mail);
    return changed;
}

// Message and marks are taken by value because the toggles do not wait for this coroutine: it can
// still be running after their locals are gone.
QCoro::Task<> MailStore::_saveEmailMarks(EmailMessage message, EmailMessageMarks marks)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    // Marks of Microsoft 365 mails stay in memory. Without a service or a mail user there is
    // nowhere to write, and that is no error here.
    if (!service || message.accountId == kM365Mailbox || parts.mailUserId().isEmpty())
        co_return;
    // The pointer turns null when the accounts store is destroyed during the write. It is tested
    // before `parts` is used again, and the other coroutines here follow the same order after each
    // await.
    QPointer<AccountsStore> self(&owner);
    const Result<void> written = co_await service->updateEmailMessageMarks(message.id, marks);
    if (self && !written)
        parts.reportAccountsError(QStringLiteral("saving email marks"), written.error().text);
}

// Makes the fetched mails the whole content of one mailbox and leaves the others alone. Held for A
// are A1 with a link and A2, for B is B1; fetching A1 and A3 for A leaves A1 with its link, A3 and
// B1, while A2 goes. The fetched mails have to carry `mailboxId` as their account id, or the next
// merge would not replace them. The caller notes the change.
void MailStore::mergeMessages(const QList<EmailMessage> &fetched, const QString &mailboxId)
{
    // Links are collected before the old mails are dropped. A held link wins over whatever the
    // fetched copy carries, so a mail turned into a note keeps pointing to it after each sync.
    QHash<QString, QString> links;
    for (const EmailMessage &held : std::as_const(_allEmailMessages)) {
        if (held.relatedNodeId)
            links.insert(held.id, *held.relatedNodeId);
    }
    QList<EmailMessage> merged;
    merged.reserve(fetched.size() + _allEmailMessages.size());
    for (const EmailMessage &message : fetched) {
        const auto link = links.constFind(message.id);
        merged.append(link == links.cend() ? message
                                           : message.copyWith({.relatedNodeId = link.value()}));
    }
    for (const EmailMessage &held : std::as_const(_allEmailMessages)) {
        if (held.accountId != mailboxId)
            merged.append(held);
    }
    // Newest first. The sort is stable, so of mails received at the same moment the fetched ones
    // stay ahead of the held ones, each group in its own order.
    std::stable_sort(
        merged.begin(), merged.end(),
        [](const EmailMessage &a, const EmailMessage &b) { return a.receivedAt > b.receivedAt; });
    _allEmailMessages = merged;
}

// Works in three steps: the row is stored, the password goes to the vault under the id that row
// received, and only then does the account enter the held list. Until then screens see nothing of
// it. A failed first sync does not turn the result into a failure, since the account is stored by
// that point.
QCoro::Task<Result<void>> MailStore::addEmailAccount(QString accountType, QString color,
                                                     QString emailAddress, QString name,
                                                     QString password, QString serverHost,
                                                     int serverPort, bool useSsl, QString username)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    const QString userId = parts.mailUserId();
    const Result<void> notAdded =
        BackendFailure::local(QStringLiteral("app_state_error_add_email_account"));
    if (!service || userId.isEmpty() || parts.accountsWorkspaceId().isEmpty())
        co_return notAdded;
    QPointer<AccountsStore> self(&owner);
    // Taken before the first await, so that it can tell after the writes whether the workspace has
    // been switched meanwhile.
    const LoadTicket ticket(*this, parts.accountsScope());
    const QDateTime now = DomainClock::now();
    EmailAccount draft;
    draft.userId = userId;
    draft.workspaceId = parts.accountsWorkspaceId();
    draft.name = name;
    draft.emailAddress = emailAddress;
    draft.accountType = accountType;
    draft.serverHost = serverHost;
    draft.serverPort = serverPort;
    draft.useSsl = useSsl;
    draft.username = username;
    draft.color = color;
    // The row carries no password; it travels only through setAccountSecret. The draft has no id
    // either, which is why the account is read back from the stored row.
    draft.encryptedPassword.clear();
    draft.isActive = true;
    draft.syncStatus = QStringLiteral("idle");
    draft.createdAt = now;
    draft.updatedAt = now;

    const Result<std::optional<QJsonObject>> stored =
        co_await service->upsertEmailAccount(draft.toJson());
    if (!self)
        co_return notAdded;
    if (!stored) {
        parts.reportAccountsError(QStringLiteral("adding email account"), stored.error().text,
                                  QStringLiteral("app_state_error_add_email_account"));
        co_return notAdded;
    }
    // A write that succeeds but returns no row gives no id, and without one the password could not
    // be stored.
    if (!stored.value())
        co_return notAdded;
    const Result<EmailAccount> read =
        record_rows::one<EmailAccount>(*stored.value(), QStringLiteral("email_accounts"));
    if (!read) {
        parts.reportAccountsError(QStringLiteral("adding email account"), read.error().text,
                                  QStringLiteral("app_state_error_add_email_account"));
        co_return notAdded;
    }
    EmailAccount account = read.value();
    if (!account.id)
        co_return notAdded;
    const QString id = *account.id;
    const Result<QString> secret =
        co_await service->setAccountSecret(id, QStringLiteral("email"), password);
    if (!self)
        co_return notAdded;
    if (!secret) {
        // Never a row the server cannot sync with: it goes again.
        parts.reportAccountsError(QStringLiteral("storing email credential"), secret.error().text);
        const Result<void> removed = co_await service->deleteEmailAccount(id);
        if (!self)
            co_return notAdded;
        if (!removed)
            parts.reportAccountsError(QStringLiteral("addEmailAccount"), removed.error().text);
        parts.setLastError(QStringLiteral("app_state_error_add_email_account"));
        noteChange(StateAspect::Accounts | StateAspect::Mail);
        co_return notAdded;
    }
    // After a switch the account belongs to the workspace it was made in; the next load
    // shows it there.
    if (ticket.overtaken())
        co_return Result<void>();
    // The row was read before the secret existed, so the secret's id is added by hand. Without it
    // the first sync below would return at once, as it skips accounts without a vault secret.
    account = account.copyWith({.passwordSecretId = secret.value()});
    // The list is read only now, after the last write, so that accounts added or removed in the
    // meantime are kept as they are.
    QList<EmailAccount> accounts = _allEmailAccounts;
    accounts.append(account);
    _allEmailAccounts = accounts;
    // The link comes before the noted change, because emailAccounts asks isAccountShown and
    // screens may read it as soon as they hear of the change.
    parts.addHomeLink(QStringLiteral("email"), id);
    noteChange(StateAspect::Accounts | StateAspect::Mail);
    parts.showInfo(parts.translated(QStringLiteral("app_state_email_account_added")));
    // Awaited, so the caller's task ends only after the first fetch. Nothing of the store is used
    // afterwards, which is why no check follows.
    co_await syncEmailAccount(account);
    co_return Result<void>();
}

// Writes the row first, then the password if a new one was given, and replaces the held account
// only when both have gone through. An account that is not held cannot be updated and yields the
// failure.
QCoro::Task<Result<void>>
MailStore::updateEmailAccount(QString id, QString accountType, QString color, QString emailAddress,
                              QString name, std::optional<QString> password, QString serverHost,
                              int serverPort, QString username, EmailAccountOptions options)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    const auto found = std::find_if(_allEmailAccounts.cbegin(), _allEmailAccounts.cend(),
                                    [&](const EmailAccount &account) { return account.id == id; });
    const Result<void> notUpdated =
        BackendFailure::local(QStringLiteral("app_state_error_update_email_account"));
    if (!service || parts.mailUserId().isEmpty() || parts.accountsWorkspaceId().isEmpty() ||
        found == _allEmailAccounts.cend())
        co_return notUpdated;
    QPointer<AccountsStore> self(&owner);
    // A copy: the list may be replaced while the writes are under way.
    const EmailAccount held = *found;
    // Starting from the held account keeps what the form does not ask for, such as the sync status
    // and the secret's id. C++ requires designated initialisers in the order the fields are
    // declared, so a new one has to go in its place.
    const EmailAccount changed = held.copyWith({.accountType = accountType,
                                                .color = color,
                                                .emailAddress = emailAddress,
                                                .isActive = options.isActive,
                                                .name = name,
                                                .serverHost = serverHost,
                                                .serverPort = serverPort,
                                                .updatedAt = DomainClock::now(),
                                                .useSsl = options.useSsl,
                                                .username = username});
    const QString context = QStringLiteral("updating email account");
    const QString failedKey = QStringLiteral("app_state_error_update_email_account");
    const Result<std::optional<QJsonObject>> stored =
        co_await service->upsertEmailAccount(changed.toJson());
    if (!self)
        co_return notUpdated;
    if (!stored) {
        parts.reportAccountsError(context, stored.error().text, failedKey);
        co_return notUpdated;
    }
    if (!stored.value())
        co_return notUpdated;
    const Result<EmailAccount> read =
        record_rows::one<EmailAccount>(*stored.value(), QStringLiteral("email_accounts"));
    if (!read) {
        parts.reportAccountsError(context, read.error().text, failedKey);
        co_return notUpdated;
    }
    EmailAccount account = read.value();
    // A backend that does not send the secret's id back still keeps it.
    if (!account.hasVaultSecret() && held.passwordSecretId)
        account = account.copyWith({.passwordSecretId = held.passwordSecretId});
    // No password and an empty one both mean that the stored one stays: the vault is written only
    // when there is something to put in.
    if (password && !password->isEmpty()) {
        const Result<QString> secret =
            co_await service->setAccountSecret(id, QStringLiteral("email"), *password);
        if (!self)
            co_return notUpdated;
        if (!secret) {
            parts.reportAccountsError(context, secret.error().text, failedKey);
            co_return notUpdated;
        }
        account = account.copyWith({.passwordSecretId = secret.value()});
    }
    // Looked up anew: the list may have been replaced during the writes, and `found` from the
    // start would then point into one no longer held.
    QList<EmailAccount> accounts = _allEmailAccounts;
    const auto at = std::find_if(accounts.begin(), accounts.end(),
                                 [&](const EmailAccount &held) { return held.id == id; });
    // Stored; the account went from the list meanwhile.
    if (at == accounts.end())
        co_return Result<void>();
    *at = account;
    _allEmailAccounts = accounts;
    noteChange(StateAspect::Accounts | StateAspect::Mail);
    parts.showInfo(parts.translated(QStringLiteral("app_state_email_account_updated")));
    // An account switched off is stored and shown but not fetched.
    if (options.isActive)
        co_await syncEmailAccount(account);
    co_return Result<void>();
}

// Tries out the values from the form without storing any of them. Nothing of the store is used
// after the await, so it needs no pointer check. The message set without a service is a text key,
// not a finished sentence.
QCoro::Task<ConnectionTestResult> MailStore::testEmailConnection(QString accountType, QString host,
                                                                 int port, bool useSsl,
                                                                 QString username, QString password)
{
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    if (!service) {
        ConnectionTestResult unavailable;
        unavailable.message = QStringLiteral("conn_service_unavailable");
        co_return unavailable;
    }
    const ConnectionTestResult result = co_await EmailService::testConnectionDetailed(
        service->client(), accountType, host, port, useSsl, username, password);
    co_return result;
}

// Removes the account, its mails and its links from memory before the backend is asked, so screens
// follow at once. A fetch still under way for this account finds it gone and drops its result. The
// id is a copy, since the caller's may belong to the account being removed.
QCoro::Task<> MailStore::deleteEmailAccount(QString id)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    QList<EmailAccount> accounts;
    for (const EmailAccount &account : std::as_const(_allEmailAccounts)) {
        if (account.id != id)
            accounts.append(account);
    }
    QList<EmailMessage> messages;
    for (const EmailMessage &message : std::as_const(_allEmailMessages)) {
        if (message.accountId != id)
            messages.append(message);
    }
    _allEmailAccounts = accounts;
    _allEmailMessages = messages;
    parts.removeAccountLinksInMemory(QStringLiteral("email"), id);
    // Noted once after all three removals, so that nobody sees mails or links of an account
    // already gone.
    noteChange(StateAspect::Accounts | StateAspect::Mail);
    SupabaseService *service = parts.accountsService();
    if (parts.accountsWorkspaceId().isEmpty() || !service) {
        // Without a workspace (or a backend) the removal stays in memory.
        parts.setLastError(QStringLiteral("app_state_no_workspace_not_saved"));
        co_return;
    }
    QPointer<AccountsStore> self(&owner);
    const Result<void> deleted = co_await service->deleteEmailAccount(id);
    if (self && !deleted)
        parts.reportAccountsError(QStringLiteral("deleting email account"), deleted.error().text,
                                  QStringLiteral("app_state_error_delete_email_account"));
}

// A sync of a single account keeps no tally: its outcome shows in the account's status and error
// message, not in a summary.
QCoro::Task<> MailStore::syncEmailAccount(EmailAccount account)
{
    return _syncEmailAccount(std::move(account), nullptr);
}

// Fetches one inbox, merges it and leaves the outcome both in the held account and in its row.
// With a tally it also adds what came or what failed, which _reportSync puts into words after all
// accounts are through.
QCoro::Task<> MailStore::_syncEmailAccount(EmailAccount account, SyncTally *tally)
{
    AccountsSubstoresHost &parts = *_parts;
    SupabaseService *service = parts.accountsService();
    const QString userId = parts.mailUserId();
    // Accounts that cannot or must not be fetched are passed over silently, among them those of
    // another user and those without a vault secret. They leave no trace in the tally either.
    if (!service || parts.accountsWorkspaceId().isEmpty() || !account.isActive || !account.id ||
        userId.isEmpty() || account.userId != userId || !account.hasVaultSecret())
        co_return;
    const LoadTicket ticket(*this, parts.accountsScope());
    _replaceEmailAccount(account.copyWith({.syncStatus = QStringLiteral("syncing")}));
    noteChange(StateAspect::Mail);
    const Result<QList<EmailMessage>> fetched =
        co_await EmailService::fetchInbox(service->client(), account);
    // Another user's mail never lands in this session.
    if (ticket.sessionMoved())
        co_return;
    // Edits made during the fetch stay; a deleted account is neither filled nor written back.
    const auto held = std::find_if(_allEmailAccounts.cbegin(), _allEmailAccounts.cend(),
                                   [&](const EmailAccount &a) { return a.id == account.id; });
    if (held == _allEmailAccounts.cend())
        co_return;
    // Copied from the held account rather than from the parameter, so the outcome is laid over
    // edits made during the fetch. The iterator is not used again once the list is replaced.
    const EmailAccount current = *held;
    EmailAccount outcome;
    QString context;
    if (fetched) {
        mergeMessages(fetched.value(), *account.id);
        // Counts the mails the fetch returned, not the new ones: 50 fetched with 48 of them
        // already held still add 50.
        if (tally)
            tally->brought += int(fetched.value().size());
        const QDateTime now = DomainClock::now();
        outcome = current.copyWith({.lastSyncedAt = now,
                                    .syncStatus = QStringLiteral("ok"),
                                    .updatedAt = now,
                                    .unsetErrorMessage = true});
        context = QStringLiteral("updating email account in Supabase");
    } else {
        // Holds the failure in its stored form; _reportSync turns it into words in the user's
        // language later. lastSyncedAt is not set here, so it keeps the time of the last fetch
        // that worked.
        outcome = current.copyWith({.errorMessage = function_answer::storedFailure(fetched.error()),
                                    .syncStatus = QStringLiteral("error"),
                                    .updatedAt = DomainClock::now()});
        context = QStringLiteral("syncEmailAccount");
        if (tally)
            tally->failed.append(
                std::make_pair(outcome.name, outcome.errorMessage.value_or(QString())));
    }
    // One noted change covers the merged mails and the new status together. The row is written
    // after it, so screens do not wait for the backend. `context` names the step only for a
    // failure of that write.
    _replaceEmailAccount(outcome);
    noteChange(StateAspect::Mail);
    const Result<std::optional<QJsonObject>> saved =
        co_await service->upsertEmailAccount(outcome.toJson());
    if (!ticket.gone() && !saved)
        parts.reportAccountsError(context, saved.error().text);
}

// Fetches the shown accounts one after another, then the Microsoft 365 mailbox. A silent run
// raises no flag and gives no summary; failures still land in each account's status. With no
// account shown and no Microsoft 365 mailbox nothing happens, not even a summary.
QCoro::Task<> MailStore::syncAllEmails(bool silent)
{
    AccountsStore &owner = *_accounts;
    const QList<EmailAccount> accounts = emailAccounts();
    if (accounts.isEmpty() && !hasM365Mailbox())
        co_return;
    QPointer<AccountsStore> self(&owner);
    if (!silent) {
        _isSyncingEmails = true;
        noteChange(StateAspect::Mail);
    }
    SyncTally tally;
    for (const EmailAccount &account : accounts) {
        if (!account.isActive || !account.id)
            continue;
        co_await _syncEmailAccount(account, &tally);
        if (!self)
            co_return;
    }
    co_await owner.syncM365Mail();
    // A silent run leaves before the flag is touched: it did not raise it, and lowering it could
    // end the display of another run that did.
    if (!self || silent)
        co_return;
    // Read only after syncM365Mail has set it. Mailboxes that brought 20 and 5 and a Microsoft 365
    // read of 10 give 35; a read that did not take place adds 0.
    tally.brought += _m365MailFetched;
    _isSyncingEmails = false;
    noteChange(StateAspect::Mail);
    _reportSync(tally);
}

// Without failures the count goes out as information. Otherwise one error text is built with a
// line per failed mailbox: with "Work" failed and 12 mails from the others, it holds Work's line
// and then the loaded count. With nothing brought, the count line is left out.
void MailStore::_reportSync(const SyncTally &tally)
{
    AccountsSubstoresHost &parts = *_parts;
    const Translator texts(parts.inGerman());
    const QString loaded = tally.brought == 1 ? texts(QStringLiteral("app_state_email_synced_one"))
                                              : texts(QStringLiteral("app_state_emails_synced"),
                                                      {{QStringLiteral("count"), tally.brought}});
    if (tally.failed.isEmpty()) {
        parts.showInfo(loaded);
        return;
    }
    QStringList lines;
    for (const auto &[name, stored] : tally.failed) {
        // An empty result means that the stored failure has no words of its own; the general text
        // for a failed fetch then takes its place.
        const QString error = connection_cause::words(stored, texts);
        lines.append(
            texts(QStringLiteral("app_state_email_sync_failed"),
                  {{QStringLiteral("name"), name},
                   {QStringLiteral("error"),
                    error.isEmpty() ? texts(QStringLiteral("conn_fetch_emails_failed")) : error}}));
    }
    // Mailboxes that did answer still say what they brought.
    if (tally.brought > 0)
        lines.append(loaded);
    parts.setLastError(lines.join(QLatin1Char('\n')));
}

// Reads the Microsoft 365 mailbox if there is a connection with a mail scope, mail is enabled and
// this workspace shows it. The mails stay in memory under kM365Mailbox, and their number is left
// for syncAllEmails to add.
QCoro::Task<> MailStore::syncM365Mail()
{
    AccountsSubstoresHost &parts = *_parts;
    // A read that does not happen brings nothing, whatever the last one brought.
    _m365MailFetched = 0;
    SupabaseService *service = parts.accountsService();
    const std::optional<M365Connection> &connection = _accounts->connections().m365Connection();
    if (!service || !connection || !parts.accountsHost().mailEnabled())
        co_return;
    // Without the mail scope there is no mailbox to read. The change is noted all the same, so
    // screens can look at the connection again.
    if (!connection->hasMailScope()) {
        noteChange(StateAspect::Mail);
        co_return;
    }
    if (!isM365ShownInInbox())
        co_return;
    const LoadTicket ticket(*this, parts.accountsScope());
    _isSyncingM365Mail = true;
    noteChange(StateAspect::Mail);
    // Copied before the fetch: `connection` refers to the connections store's own field, which may
    // change or be emptied while this coroutine waits.
    const QString address = connection->accountEmail.value_or(QString());
    const QString mailbox = address.isEmpty() ? QStringLiteral("Microsoft 365") : address;
    const Result<QList<EmailMessage>> fetched =
        co_await EmailService::fetchM365Inbox(service->client(), address, mailbox);
    // With the store gone not even the flag may be touched. After a mere change of session, below,
    // the mails and any error are dropped but the flag is still lowered, or the mailbox would go
    // on showing as syncing.
    if (ticket.gone())
        co_return;
    if (!ticket.sessionMoved()) {
        if (fetched) {
            mergeMessages(fetched.value(), kM365Mailbox);
            _m365MailFetched = int(fetched.value().size());
        } else
            parts.reportAccountsError(QStringLiteral("syncing M365 mail"), fetched.error().text);
    }
    _isSyncingM365Mail = false;
    noteChange(StateAspect::Mail);
}

// --- Mails into notes and tasks -------------------------------------------------------------

QCoro::Task<Node> MailStore::convertEmailToNote(EmailMessage message, QString folder)
{
    return _addNodeFromEmail(std::move(message), false, std::move(folder), 0);
}

// The empty folder is not read for a task, whose area comes from the mail's account name; likewise
// the 0 minutes passed for a note are not used.
QCoro::Task<Node> MailStore::convertEmailToTask(EmailMessage message, int minutes)
{
    return _addNodeFromEmail(std::move(message), true, QString(), minutes);
}

// Builds the node from the mail, has the host add it and only then marks the mail as read and
// linked. The node is returned whether or not it was added, so the return value alone does not
// tell the caller which it was.
QCoro::Task<Node> MailStore::_addNodeFromEmail(EmailMessage message, bool asTask, QString folder,
                                               int minutes)
{
    AccountsStore &owner = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    const QDateTime now = DomainClock::now();
    const bool german = parts.inGerman();
    using control_characters::Breaks;
    const QString subject = oneLine(message.subject);
    // Three lines for sender, time and account, then a rule between blank lines, then the mail's
    // text. Sender name and address are cut to one line, so a break inside them cannot add a line
    // to this head; the text itself keeps its breaks. The snippet steps in only when the mail has
    // no body text at all.
    const QString body =
        AppTranslations::t(QStringLiteral("email_convert_sender"), german,
                           {{QStringLiteral("name"), oneLine(message.senderName)},
                            {QStringLiteral("address"), oneLine(message.senderEmail)}}) +
        QLatin1Char('\n') +
        AppTranslations::t(QStringLiteral("email_convert_received"), german,
                           {{QStringLiteral("date"), receivedText(message.receivedAt)}}) +
        QLatin1Char('\n') +
        AppTranslations::t(QStringLiteral("email_convert_account"), german,
                           {{QStringLiteral("name"), message.accountName}}) +
        QStringLiteral("\n\n---\n\n") +
        control_characters::cleaned(message.bodyText.value_or(message.snippet), Breaks::Keep) +
        QLatin1Char('\n');
    const QString kind = asTask ? QStringLiteral("task") : QStringLiteral("note");
    // A subject that is empty after cleaning gives way to a title naming the sender, with separate
    // wording for tasks and notes.
    const QString title =
        !subject.isEmpty()
            ? subject
            : AppTranslations::t(asTask ? QStringLiteral("email_convert_task_title")
                                        : QStringLiteral("email_convert_note_title"),
                                 german, {{QStringLiteral("sender"), oneLine(message.senderName)}});

    // The kind and the mail's id go into the prefix: a task from mail m1 starts from
    // "task-email-m1-".
    Node node(client_id::next(kind + QStringLiteral("-email-") + message.id + QLatin1Char('-')),
              title, kind);
    node.body = body;
    node.facets = QStringList{kind};
    node.stars = asTask ? 1 : 0;
    node.status = QStringLiteral("open");
    node.deferCount = 0;
    node.hold = false;
    node.hardStart = false;
    node.sortOrder = 0;
    node.recurrenceInterval = 1;
    node.recurrenceAnchor = QStringLiteral("due_date");
    // A task is due at the moment of conversion, the same instant as its three timestamps. Without
    // an account name its area is the fixed word "Inbox", whatever the language.
    if (asTask) {
        node.dueDate = now;
        node.estimateMin = minutes;
        node.area = message.accountName.isEmpty() ? QStringLiteral("Inbox") : message.accountName;
    } else {
        node.area = folder;
    }
    node.createdAt = now;
    node.updatedAt = now;
    node.touchedAt = now;

    QPointer<AccountsStore> self(&owner);
    const bool added = co_await parts.accountsHost().addNodeFromAccount(node);
    // A node that could not be added takes no link, and the mail stays unread.
    if (!self || !added)
        co_return node;
    // Read again after the await, because a sync may have replaced the list while the node was
    // being added. If the mail is no longer held, the node stays and no link is made.
    QList<EmailMessage> messages = _allEmailMessages;
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&](const EmailMessage &m) { return m.id == message.id; });
    if (found != messages.end()) {
        *found = found->copyWith({.isRead = true, .relatedNodeId = node.id});
        const EmailMessage linked = *found;
        _allEmailMessages = messages;
        noteChange(StateAspect::Mail);
        // Written before the conversion returns, so that a restart finds the link. The marks are
        // a named local: GCC 12 destroys a braced temporary inside a co_await twice.
        const EmailMessageMarks marks{.isRead = true, .relatedNodeId = node.id};
        co_await _saveEmailMarks(linked, marks);
    }
    co_return node;
}
