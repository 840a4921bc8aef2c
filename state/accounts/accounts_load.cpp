// The accounts' stages of the staged load.
#include "accounts/accounts_load.h"

#include "accounts/accounts_store.h"
#include "services/supabase_service.h"

AccountsLoad AccountsStore::load(const QString &userId)
{
    // The store is passed twice, as itself and as its private base; that second conversion is open
    // only to the class's own code.
    return AccountsLoad(*this, *this, userId);
}

AccountsLoad::AccountsLoad(AccountsStore &accounts, AccountsSubstoresHost &parts,
                           const QString &userId)
    : _accounts(&accounts)
    , _parts(&parts)
    , _ticket(accounts, parts.accountsScope())
{
    // All three reads start here, before a stage is awaited, so they can overlap; accounts() only
    // collects them.
    SupabaseService *service = parts.accountsService();
    _calendarsRead = service->loadOwnCalendarAccounts(userId);
    _mailAccountsRead = service->loadOwnEmailAccounts(userId);
    _linksRead = parts.loadAccountLinks();
}

// Moving takes the result out of the member task, so this stage can run once per load. Both
// account lists are installed together after the second read, and neither is when the load was
// overtaken before that.
QCoro::Task<bool> AccountsLoad::accounts()
{
    const Result<QList<CalendarAccount>> calendars = co_await std::move(_calendarsRead);
    if (_ticket.overtaken())
        co_return false;
    const Result<QList<EmailAccount>> mailAccounts = co_await std::move(_mailAccountsRead);
    if (_ticket.overtaken())
        co_return false;
    _accounts->setReadAccounts(calendars, mailAccounts);
    co_await std::move(_linksRead);
    if (_ticket.overtaken())
        co_return false;
    co_await _parts->migrateLegacyAccountSecrets();
    co_return !_ticket.overtaken();
}

QCoro::Task<bool> AccountsLoad::messages()
{
    AccountsStore &held = *_accounts;
    AccountsSubstoresHost &parts = *_parts;
    QStringList mailAccountIds;
    for (const EmailAccount &account : held.mail().emailAccounts()) {
        if (account.id)
            mailAccountIds.append(*account.id);
    }
    // All four reads are started before the first await and then collected one by one; a failed
    // message read leaves the held messages as they are.
    QCoro::Task<Result<QList<EmailMessage>>> messagesRead =
        parts.accountsService()->loadEmailMessagesForAccounts(mailAccountIds);
    QCoro::Task<> meetingsRead = parts.reloadMeetings();
    QCoro::Task<> m365Read = held.loadM365Data();
    QCoro::Task<> googleRead = held.loadGoogleData();
    const Result<QList<EmailMessage>> messages = co_await std::move(messagesRead);
    if (_ticket.overtaken())
        co_return false;
    if (messages)
        _accounts->setLoadedMessages(messages.value());
    co_await std::move(meetingsRead);
    if (_ticket.overtaken())
        co_return false;
    // Not awaited: the calendar sync runs on while the stage collects the connections.
    if (!_accounts->allCalendarAccounts().isEmpty())
        _accounts->syncAllCalendars(true);
    co_await std::move(m365Read);
    if (_ticket.overtaken())
        co_return false;
    co_await std::move(googleRead);
    co_return !_ticket.overtaken();
}

void AccountsLoad::syncMail()
{
    // A Microsoft 365 mailbox is reason enough to sync, even without an IMAP account.
    if (!_ticket.gone() &&
        (!_accounts->mail().emailAccounts().isEmpty() || _accounts->mail().hasM365Mailbox()))
        _accounts->mail().syncAllEmails(true);
}
