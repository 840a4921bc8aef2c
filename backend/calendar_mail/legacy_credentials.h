#pragma once

#include "client/result.h"
#include "records/calendar_account.h"
#include "records/email_account.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Moves the passwords that earlier versions kept in the account rows into the vault, once per
// account: the part of every full load that runs right after the accounts are loaded. The
// application state notifies and syncs the migrated accounts itself.
namespace legacy_credentials {

// Hands a password to the vault (account id, "calendar" or "email", password): the secret id.
using SetSecret = std::function<QCoro::Task<Result<QString>>(QString, QString, QString)>;

struct Migrated
{
    // The lists with every migrated account replaced by its copy (legacy column empty, the new
    // secret id); the others as they were.
    QList<CalendarAccount> calendars;
    QList<EmailAccount> mailboxes;
    QStringList calendarIds;
    QStringList mailboxIds;
};

// Without a user nothing happens. Visits the calendars, then the mailboxes, in list order,
// skipping accounts without id, of another user, with a vault secret or without a legacy
// value. A failure (unreadable value, refused secret) writes one debug line and leaves that
// account as it was. Without a salt nothing is migrated and one debug line says so.
QCoro::Task<Migrated> migrate(std::optional<QString> userId, QList<CalendarAccount> calendars,
                              QList<EmailAccount> mailboxes, QString salt, SetSecret setSecret);

// Only the secret fields of the migrated accounts (those of `ids`) move onto the accounts held
// now: edits and sync results that arrived during the migration stay. Answers the accounts it
// changed, as they are held now.
template<typename Account>
QList<Account> withMigratedSecrets(QList<Account> &held, const QList<Account> &migrated,
                                   const QStringList &ids)
{
    QList<Account> changed;
    for (const Account &account : migrated) {
        if (!account.id || !ids.contains(*account.id))
            continue;
        for (Account &current : held) {
            if (current.id != account.id)
                continue;
            typename Account::Changes changes;
            changes.encryptedPassword = account.encryptedPassword;
            changes.passwordSecretId = account.passwordSecretId;
            current = current.copyWith(changes);
            changed.append(current);
            break;
        }
    }
    return changed;
}

} // namespace legacy_credentials
