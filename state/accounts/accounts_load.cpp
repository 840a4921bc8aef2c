// The accounts' stages of the staged load.
#include "accounts/accounts_load.h"

#include "accounts/accounts_store.h"
#include "services/supabase_service.h"

AccountsLoad AccountsStore::load(const QString &userId)
{
    return AccountsLoad(*this, *this, userId);
}

AccountsLoad::AccountsLoad(AccountsStore &accounts, AccountsPartsHost &parts, const QString &userId)
    : _accounts(&accounts)
    , _parts(&parts)
    , _epoch(parts.accountsScope().epoch())
    , _workspaceId(parts.accountsScope().workspaceId())
{
    SupabaseService *service = parts.accountsService();
    _calendarsRead = service->loadOwnCalendarAccounts(userId);
    _mailAccountsRead = service->loadOwnEmailAccounts(userId);
    _linksRead = parts.loadAccountLinks();
}

bool AccountsLoad::_overtaken() const
{
    return !_accounts || _parts->accountsScope().overtaken(_epoch, _workspaceId);
}

QCoro::Task<bool> AccountsLoad::accounts()
{
    const Result<QList<CalendarAccount>> calendars = co_await std::move(_calendarsRead);
    if (_overtaken())
        co_return false;
    std::optional<QList<CalendarAccount>> loadedCalendars;
    if (calendars)
        loadedCalendars = calendars.value();
    const Result<QList<EmailAccount>> mailAccounts = co_await std::move(_mailAccountsRead);
    if (_overtaken())
        co_return false;
    std::optional<QList<EmailAccount>> loadedMailAccounts;
    if (mailAccounts)
        loadedMailAccounts = mailAccounts.value();
    _accounts->setLoadedAccounts(loadedCalendars, loadedMailAccounts);
    co_await std::move(_linksRead);
    if (_overtaken())
        co_return false;
    co_await _parts->migrateLegacyAccountSecrets();
    co_return !_overtaken();
}

QCoro::Task<bool> AccountsLoad::messages()
{
    AccountsStore &held = *_accounts;
    AccountsPartsHost &parts = *_parts;
    QStringList mailAccountIds;
    for (const EmailAccount &account : held.mail().emailAccounts()) {
        if (account.id)
            mailAccountIds.append(*account.id);
    }
    QCoro::Task<Result<QList<EmailMessage>>> messagesRead =
        parts.accountsService()->loadEmailMessagesForAccounts(mailAccountIds);
    QCoro::Task<> meetingsRead = parts.reloadMeetings();
    QCoro::Task<> m365Read = held.loadM365Data();
    QCoro::Task<> googleRead = held.loadGoogleData();
    const Result<QList<EmailMessage>> messages = co_await std::move(messagesRead);
    if (_overtaken())
        co_return false;
    if (messages)
        _accounts->setLoadedMessages(messages.value());
    co_await std::move(meetingsRead);
    if (_overtaken())
        co_return false;
    if (!_accounts->allCalendarAccounts().isEmpty())
        _accounts->syncAllCalendars(true);
    co_await std::move(m365Read);
    if (_overtaken())
        co_return false;
    co_await std::move(googleRead);
    co_return !_overtaken();
}

void AccountsLoad::syncMail()
{
    if (_accounts &&
        (!_accounts->mail().emailAccounts().isEmpty() || _accounts->mail().hasM365Mailbox()))
        _accounts->mail().syncAllEmails(true);
}
