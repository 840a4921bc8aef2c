#pragma once

#include "client/result.h"
#include "records/calendar_account.h"
#include "records/email_account.h"
#include "store/load_ticket.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class AccountsSubstoresHost;
class AccountsStore;

// The accounts' part of one staged load: the user's calendar and mail accounts and the
// workspace's account links are read when the store makes it (AccountsStore::load); the stages
// install them, then read the messages and meetings and start the syncs, in the order the shell
// awaits them. A stage answers false when the load has been overtaken.
class AccountsLoad
{
public:
    // `parts` is the accounts store's own.
    AccountsLoad(AccountsStore &accounts, AccountsSubstoresHost &parts, const QString &userId);

    // The accounts and their links; account secrets of the old shape move on.
    QCoro::Task<bool> accounts();
    // The messages, the meetings, the connections' data; the calendars sync.
    QCoro::Task<bool> messages();
    // The mailboxes sync, the load's last step.
    void syncMail();

private:
    // Reached while the ticket is not overtaken.
    AccountsStore *_accounts;
    // The accounts store's own.
    AccountsSubstoresHost *_parts;
    LoadTicket _ticket;
    QCoro::Task<Result<QList<CalendarAccount>>> _calendarsRead;
    QCoro::Task<Result<QList<EmailAccount>>> _mailAccountsRead;
    QCoro::Task<> _linksRead;
};
