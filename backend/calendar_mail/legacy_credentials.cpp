/*
 * Moves passwords from the old account column into the vault, one account at a time. migrate()
 * copies both lists into its result and lets migrateList() walk each; moveOne() decrypts a value,
 * hands it to the vault and returns the new secret id. Only with that id is the account's copy
 * changed, so a failure at any step leaves the old value in place.
 */
#include "calendar_mail/legacy_credentials.h"

#include "calendar_mail/calendar_security_service.h"
#include "client/log.h"

#include <algorithm>

namespace legacy_credentials {

namespace {

template<typename T> bool isCandidate(const T &account, const QString &userId)
{
    // The id is tested here because moveOne() and migrateList() dereference it without a further
    // check.
    return account.id && account.userId == userId && !account.hasVaultSecret() &&
           !account.encryptedPassword.isEmpty();
}

// Outside the coroutine: GCC 12 mishandles closures made inside one.
template<typename T> bool hasCandidate(const QList<T> &accounts, const QString &userId)
{
    return std::any_of(accounts.cbegin(), accounts.cend(),
                       [&userId](const T &a) { return isCandidate(a, userId); });
}

// The account's new secret id, or nothing when it stays as it was.
template<typename T>
QCoro::Task<std::optional<QString>> moveOne(T account, QString userId, QString salt, QString kind,
                                            SetSecret setSecret, QString failurePrefix)
{
    const Result<QString> password =
        CalendarSecurityService::decryptPassword(account.encryptedPassword, userId, salt);
    if (!password) {
        logFailure(lcBackend(), failurePrefix, password.error());
        co_return std::nullopt;
    }
    // A value that decrypts to nothing is no failure: it is not logged, nothing goes to the vault
    // and the account stays as it was.
    if (password.value().isEmpty())
        co_return std::nullopt;
    const Result<QString> secretId = co_await setSecret(*account.id, kind, password.value());
    if (!secretId) {
        logFailure(lcBackend(), failurePrefix, secretId.error());
        co_return std::nullopt;
    }
    std::optional<QString> id = secretId.value();
    co_return id;
}

// Replaces each migrated account of the list by its copy; the caller awaits it at once.
template<typename T>
QCoro::Task<> migrateList(QList<T> *accounts, QStringList *migratedIds, QString userId,
                          QString salt, QString kind, SetSecret setSecret, QString failurePrefix)
{
    for (qsizetype i = 0; i < accounts->size(); ++i) {
        // A copy, so the wait below does not depend on a reference into the list.
        const T account = accounts->at(i);
        if (!isCandidate(account, userId))
            continue;
        const std::optional<QString> secretId =
            co_await moveOne(account, userId, salt, kind, setSecret, failurePrefix);
        if (!secretId)
            continue;
        typename T::Changes changes;
        // Both fields change in one copy. The empty text is also what isCandidate() looks for, so
        // a later run passes this account over.
        changes.encryptedPassword = QString();
        changes.passwordSecretId = secretId;
        (*accounts)[i] = account.copyWith(changes);
        migratedIds->append(*account.id);
    }
}

} // namespace

QCoro::Task<Migrated> migrate(std::optional<QString> userId, QList<CalendarAccount> calendars,
                              QList<EmailAccount> mailboxes, QString salt, SetSecret setSecret)
{
    // Starts as a full copy of both lists, so each early return hands back all accounts unchanged.
    Migrated result{calendars, mailboxes, {}, {}};
    if (!userId)
        co_return result;
    const bool anyCandidate = hasCandidate(calendars, *userId) || hasCandidate(mailboxes, *userId);
    if (salt.isEmpty()) {
        // The missing salt is mentioned only when some account would have needed it.
        if (anyCandidate)
            qCDebug(lcBackend) << "Legacy credential migration skipped: no "
                                  "legacy_credential_salt is configured";
        co_return result;
    }

    // The pointers lead into this coroutine's frame, which stays alive while it waits. The
    // calendars are finished before the first mailbox starts.
    co_await migrateList(&result.calendars, &result.calendarIds, *userId, salt,
                         QStringLiteral("calendar"), setSecret,
                         QStringLiteral("Calendar credential migration skipped: "));
    co_await migrateList(&result.mailboxes, &result.mailboxIds, *userId, salt,
                         QStringLiteral("email"), setSecret,
                         QStringLiteral("Email credential migration skipped: "));
    Migrated done = std::move(result);
    co_return done;
}

} // namespace legacy_credentials
