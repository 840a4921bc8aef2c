// CalDAV accounts: adding, changing and removing them, their sync into the stored meetings, the
// availability switch, and the move of passwords older versions kept in the rows.
#include "accounts/accounts_store.h"

#include "accounts/accounts_host.h"
#include "calendar_mail/caldav_service.h"
#include "calendar_mail/function_answer.h"
#include "calendar_mail/legacy_credentials.h"
#include "calendars/caldav_meeting_rows.h"
#include "calendars/workspace_account_links.h"
#include "client/backend_client.h"
#include "messages/state_messages.h"
#include "services/record_rows.h"
#include "services/supabase_service.h"
#include "store/load_ticket.h"
#include "time/domain_clock.h"

#include <app_translations.h>

#include <QDebug>
#include <QHash>
#include <QPointer>

namespace {

// Shared by the visibility check, the workspace links and the stored secrets, so that all of them
// name the kind the same way.
const QString kCalendar = QStringLiteral("calendar");

// Outside the coroutines: GCC 12 mishandles closures made inside one.
legacy_credentials::SetSecret secretSetter(SupabaseService *service)
{
    // The closure holds the bare pointer, so the service must outlive it and the tasks it starts.
    return [service](QString accountId, QString kind, QString secret) {
        return service->setAccountSecret(std::move(accountId), std::move(kind), std::move(secret));
    };
}

// What a failed fetch leaves on the account for the settings to show.
QString fetchErrorKey(const BackendFailure &failure)
{
    // An empty key means the failure has no stored text of its own; the general connection message
    // then stands in, so the account does not end in an error state without a reason.
    const QString key = function_answer::storedFailure(failure);
    return key.isEmpty() ? QStringLiteral("conn_failed_caldav") : key;
}

// One meeting per id: a later row replaces an earlier one's content in its place.
QList<Meeting> mergedById(const QList<Meeting> &first, const QList<Meeting> &second)
{
    // With a, b in the first list and b, c in the second, the result is a, b, c, where b has the
    // second list's content at index 1. Nothing is removed on the way, so the stored positions
    // stay right.
    QList<Meeting> merged;
    QHash<QString, qsizetype> positions;
    for (const QList<Meeting> *rows : {&first, &second}) {
        for (const Meeting &meeting : *rows) {
            const auto known = positions.constFind(meeting.id);
            if (known != positions.constEnd()) {
                merged[*known] = meeting;
                continue;
            }
            positions.insert(meeting.id, merged.size());
            merged.append(meeting);
        }
    }
    return merged;
}

// Gives back a copy, which stays usable across a co_await even when the list is replaced
// meanwhile. An account without an id matches nothing.
std::optional<CalendarAccount> accountWithId(const QList<CalendarAccount> &accounts,
                                             const QString &id)
{
    for (const CalendarAccount &account : accounts) {
        if (account.id == id)
            return account;
    }
    return std::nullopt;
}

} // namespace

// Visibility is decided by id, so an account that has none is left out. Hidden accounts stay in
// _allCalendarAccounts and go on being synced.
QList<CalendarAccount> AccountsStore::calendarAccounts() const
{
    QList<CalendarAccount> shown;
    for (const CalendarAccount &account : _allCalendarAccounts) {
        if (account.id && isAccountShown(kCalendar, *account.id))
            shown.append(account);
    }
    return shown;
}

// Counts hidden accounts too. Microsoft 365 adds at most one, Google one per connection: two
// CalDAV accounts, a Microsoft 365 connection and three Google connections make 6.
int AccountsStore::connectedCalendarCount() const
{
    return int(_allCalendarAccounts.size()) + (_hasM365Connection() ? 1 : 0) +
           int(googleConnectionIds().size());
}

// Replaces but does not add: false means the account is no longer held, so a late answer cannot
// bring a deleted one back. Telling the listeners is left to the caller.
bool AccountsStore::_replaceCalendarAccount(const CalendarAccount &account)
{
    for (qsizetype i = 0; i < _allCalendarAccounts.size(); ++i) {
        if (_allCalendarAccounts.at(i).id == account.id) {
            QList<CalendarAccount> accounts = _allCalendarAccounts;
            accounts[i] = account;
            _allCalendarAccounts = accounts;
            return true;
        }
    }
    return false;
}

// Writes the row and reads the account back from the backend's answer. An empty result covers a
// missing service, a store destroyed meanwhile, a failed write, an answer without a row and a row
// that cannot be read. The failed write and the unreadable row are reported here, so callers need
// not report them again.
QCoro::Task<std::optional<CalendarAccount>>
AccountsStore::_storeCalendarAccount(QJsonObject row, QString context, std::optional<QString> key)
{
    std::optional<CalendarAccount> account;
    SupabaseService *service = _calls.service;
    if (!service)
        co_return account;
    QPointer<AccountsStore> self(this);
    const Result<std::optional<QJsonObject>> stored = co_await service->upsertCalendarAccount(row);
    // The store can be destroyed while the call is under way. The pointer is then null, and no
    // member may be touched after this point.
    if (!self)
        co_return account;
    if (!stored) {
        self->_reportError(context, stored.error().text, key);
        co_return account;
    }
    if (!stored.value())
        co_return account;
    const Result<CalendarAccount> read =
        record_rows::one<CalendarAccount>(*stored.value(), QStringLiteral("calendar_accounts"));
    if (read)
        account = read.value();
    else
        self->_reportError(context, read.error().text, key);
    co_return account;
}

// Works in a fixed order: the row first, since its answer brings the id, then the password under
// that id, then the held list and a first sync. A step that fails before the list is changed
// leaves the account unseen in this store.
QCoro::Task<Result<void>> AccountsStore::addCalendarAccount(QString accountType, QString color,
                                                            QString name, QString password,
                                                            QString serverUrl, QString username)
{
    SupabaseService *service = _calls.service;
    const QString userId = _currentUserIdOrEmpty();
    const Result<void> notAdded =
        BackendFailure::local(QStringLiteral("app_state_error_add_calendar_account"));
    if (!service || userId.isEmpty() || _workspaceId().isEmpty())
        co_return notAdded;
    // Stored as the connection test sends it, so a passing test means a working account.
    const QString secretText = CaldavService::_cleanPassword(password);
    // Taken before the first co_await, so that it can tell later whether the session moved while
    // the backend was working.
    const LoadTicket ticket(*this, _scope);
    CalendarAccount draft;
    draft.userId = userId;
    draft.workspaceId = _workspaceId();
    draft.name = name;
    draft.accountType = accountType;
    draft.serverUrl = serverUrl;
    draft.username = username;
    draft.color = color;
    draft.createdAt = DomainClock::now();
    draft.updatedAt = draft.createdAt;
    const QJsonObject row = draft.toJson();
    const QString failed = QStringLiteral("adding calendar account");
    const QString failedKey = QStringLiteral("app_state_error_add_calendar_account");
    QPointer<AccountsStore> self(this);
    const std::optional<CalendarAccount> stored =
        co_await _storeCalendarAccount(row, failed, failedKey);
    // The draft was sent without an id. Without one in the answer there is nothing to file the
    // password under.
    if (!self || !stored || !stored->id)
        co_return notAdded;
    CalendarAccount account = *stored;
    const QString id = *account.id;
    const Result<QString> secret = co_await service->setAccountSecret(id, kCalendar, secretText);
    if (!self)
        co_return notAdded;
    // The row made above is taken back. If that fails too, it is reported as well, and the caller
    // gets the same failure in both cases.
    if (!secret) {
        self->_reportError(QStringLiteral("storing calendar credential"), secret.error().text);
        // An account without its password could never sync.
        const Result<void> removed = co_await service->deleteCalendarAccount(id);
        if (!self)
            co_return notAdded;
        if (!removed)
            self->_reportError(QStringLiteral("addCalendarAccount"), removed.error().text);
        self->_lastError(QStringLiteral("app_state_error_add_calendar_account"));
        self->notify(state_aspects::accounts);
        co_return notAdded;
    }
    // Stored for the workspace it was made in; the next load there shows it.
    if (ticket.sessionMoved())
        co_return Result<void>();
    // The row was read back before the secret was stored, so the secret's id is put on the copy
    // here. The sync below turns away an account for which hasVaultSecret is false.
    account = account.copyWith({.passwordSecretId = secret.value()});
    // Read again from the store, not from before the waits, so that accounts added or removed
    // meanwhile are respected.
    QList<CalendarAccount> accounts = self->_allCalendarAccounts;
    accounts.append(account);
    self->_allCalendarAccounts = accounts;
    self->_addHomeLink(kCalendar, id);
    self->notify(state_aspects::accounts);
    self->_showInfo(self->_text(QStringLiteral("app_state_calendar_account_added")));
    // The caller waits for the first sync as well, but its failure does not undo the adding: it is
    // kept on the account, and the result is still a success.
    co_await self->syncCalendarAccount(account);
    co_return Result<void>();
}

// Writes the changed fields first and the password after them. A password that is missing, or
// empty once cleaned, leaves the stored one as it is, so a form can be saved without typing it
// again.
QCoro::Task<Result<void>> AccountsStore::updateCalendarAccount(QString accountType, QString color,
                                                               QString id, bool isActive,
                                                               QString name,
                                                               std::optional<QString> password,
                                                               QString serverUrl, QString username)
{
    SupabaseService *service = _calls.service;
    const Result<void> notUpdated =
        BackendFailure::local(QStringLiteral("app_state_error_update_calendar_account"));
    if (!service || _currentUserIdOrEmpty().isEmpty() || _workspaceId().isEmpty())
        co_return notUpdated;
    const std::optional<CalendarAccount> found = accountWithId(_allCalendarAccounts, id);
    if (!found)
        co_return notUpdated;
    const QString secretText = CaldavService::_cleanPassword(password.value_or(QString()));
    const LoadTicket ticket(*this, _scope);
    CalendarAccount::Changes changes;
    changes.name = name;
    changes.serverUrl = serverUrl;
    changes.username = username;
    changes.accountType = accountType;
    changes.color = color;
    changes.isActive = isActive;
    changes.updatedAt = DomainClock::now();
    // The changes go onto a copy of the held account, so fields the form does not know, such as
    // the home workspace, are sent back unchanged.
    const QJsonObject row = found->copyWith(changes).toJson();
    const QString failed = QStringLiteral("updating calendar account");
    const QString failedKey = QStringLiteral("app_state_error_update_calendar_account");
    QPointer<AccountsStore> self(this);
    const std::optional<CalendarAccount> stored =
        co_await _storeCalendarAccount(row, failed, failedKey);
    if (!self || !stored)
        co_return notUpdated;
    // Goes on with what the backend stored, not with the copy that was sent.
    CalendarAccount account = *stored;
    if (!secretText.isEmpty()) {
        const Result<QString> secret =
            co_await service->setAccountSecret(id, kCalendar, secretText);
        if (!self)
            co_return notUpdated;
        if (!secret) {
            self->_reportError(failed, secret.error().text, failedKey);
            co_return notUpdated;
        }
        account = account.copyWith({.passwordSecretId = secret.value()});
    }
    // Stored either way; what is held here no longer matters then.
    if (ticket.sessionMoved() || !self->_replaceCalendarAccount(account))
        co_return Result<void>();
    self->notify(state_aspects::accounts);
    self->_showInfo(self->_text(QStringLiteral("app_state_calendar_account_updated")));
    // An account switched off is saved and shown as such but not synced; syncCalendarAccount would
    // turn it away anyway.
    if (isActive)
        co_await self->syncCalendarAccount(account);
    co_return Result<void>();
}

// Needs the service but no workspace and no stored account, so it can run on values that were just
// typed. Nothing is written to the store.
QCoro::Task<ConnectionTestResult>
AccountsStore::testCalendarConnection(QString serverUrl, QString username, QString password)
{
    SupabaseService *service = _calls.service;
    if (!service) {
        ConnectionTestResult unavailable;
        unavailable.message = QStringLiteral("conn_service_unavailable");
        co_return unavailable;
    }
    const ConnectionTestResult result = co_await CaldavService::testConnectionDetailed(
        service->client(), serverUrl, username, password);
    co_return result;
}

// Takes the account, its meetings and its links out of the store at once and asks the backend
// afterwards. Without a service the local removal is all that happens.
QCoro::Task<> AccountsStore::deleteCalendarAccount(QString id)
{
    if (_workspaceId().isEmpty()) {
        _lastError(QStringLiteral("app_state_no_workspace_not_saved"));
        notify(state_aspects::accounts);
        co_return;
    }
    // The account may belong to another workspace than the one shown, and its meetings are stored
    // under its own. The current workspace is the fallback for an id that is not held.
    QString home = _workspaceId();
    QList<CalendarAccount> accounts;
    for (const CalendarAccount &account : _allCalendarAccounts) {
        if (account.id == id)
            home = account.workspaceId;
        else
            accounts.append(account);
    }
    QList<Meeting> meetings;
    for (const Meeting &meeting : _serverMeetings) {
        if (meeting.calendarAccountId != id)
            meetings.append(meeting);
    }
    _allCalendarAccounts = accounts;
    _serverMeetings = meetings;
    accountLinks().removeAccount(kCalendar, id);
    notify(state_aspects::accounts);
    SupabaseService *service = _calls.service;
    if (!service)
        co_return;
    QPointer<AccountsStore> self(this);
    // The meetings go first: the backend replaces them only for an account that still exists.
    const QList<QJsonObject> none;
    const Result<void> cleared = co_await service->replaceCalendarMeetings(home, id, none);
    if (!self)
        co_return;
    // Tried even when clearing the meetings failed.
    const Result<void> deleted = co_await service->deleteCalendarAccount(id);
    if (!self)
        co_return;
    const QString failed = QStringLiteral("deleting calendar account");
    const QString failedKey = QStringLiteral("app_state_error_delete_calendar_account");
    // One message for the whole deletion: if both calls failed, the first failure is the one
    // reported.
    if (!cleared)
        self->_reportError(failed, cleared.error().text, failedKey);
    else if (!deleted)
        self->_reportError(failed, deleted.error().text, failedKey);
}

// Fetches the events of one account, replaces its stored meetings with them and records the
// outcome on the account. Inactive accounts, those of another user and those without a vault
// secret are skipped silently. After a wait the code checks that the session is still the same
// before it touches the store.
QCoro::Task<> AccountsStore::syncCalendarAccount(CalendarAccount account)
{
    SupabaseService *service = _calls.service;
    const QString userId = _currentUserIdOrEmpty();
    if (!service || _workspaceId().isEmpty() || !account.isActive || !account.id ||
        userId.isEmpty() || account.userId != userId || !account.hasVaultSecret())
        co_return;
    const QString id = *account.id;
    const LoadTicket ticket(*this, _scope);
    // Held in memory only and not written to the row, so an interrupted sync leaves no lasting
    // "syncing" there.
    _replaceCalendarAccount(account.copyWith({.syncStatus = QStringLiteral("syncing")}));
    notify(state_aspects::accounts);

    QPointer<AccountsStore> self(this);
    const std::optional<QString> noMessage;
    std::optional<QString> errorKey;
    // Only the account id is passed along; no password goes through here.
    const Result<QList<CaldavEventItem>> fetched =
        co_await CaldavService::fetchEvents(service->client(), id);
    // An account deleted during the fetch ends the sync here, before its meetings could be stored
    // again.
    if (ticket.sessionMoved() || !accountWithId(self->_allCalendarAccounts, id))
        co_return;
    if (!fetched) {
        // Nothing is replaced: a failed fetch is no empty calendar.
        errorKey = fetchErrorKey(fetched.error());
    } else {
        // Filed under the account's own workspace, which need not be the one on screen.
        const QList<QJsonObject> rows = caldav_meeting_rows::rowsFor(account, fetched.value());
        const Result<void> replaced =
            co_await service->replaceCalendarMeetings(account.workspaceId, id, rows);
        if (ticket.sessionMoved())
            co_return;
        if (!replaced) {
            self->_reportError(QStringLiteral("replacing calendar meetings"),
                               replaced.error().text);
            // Fields are cut before they are sent, so this is a calendar of very many events.
            errorKey = replaced.error().status == 413
                           ? QStringLiteral("app_state_error_meetings_too_large")
                           : QStringLiteral("app_state_error_save_meetings");
        }
    }
    // No key means that both the fetch and the replacement went through. From here on the two
    // outcomes differ in the fields they set and in whether the meetings are read again.
    if (!errorKey) {
        const QDateTime now = DomainClock::now();
        CalendarAccount::Changes changes;
        changes.syncStatus = QStringLiteral("ok");
        changes.lastSyncedAt = now;
        // Takes away the message of an earlier failed sync, which would otherwise stay beside the
        // "ok".
        changes.unsetErrorMessage = true;
        changes.updatedAt = now;
        // Edits made during the fetch stay; a deleted account is not written back.
        const std::optional<CalendarAccount> held = accountWithId(self->_allCalendarAccounts, id);
        if (!held)
            co_return;
        const CalendarAccount synced = held->copyWith(changes);
        const QJsonObject row = synced.toJson();
        const QString context = QStringLiteral("updating calendar account in Supabase");
        // The result is not needed: a failed write is reported inside, and the synced state is
        // still shown for this session.
        co_await self->_storeCalendarAccount(row, context, noMessage);
        if (ticket.sessionMoved())
            co_return;
        // Comes before the notification below, because _reloadMeetings sends none itself.
        // Listeners then see the new meetings and the "ok" together.
        co_await self->_reloadMeetings();
        if (ticket.sessionMoved())
            co_return;
        self->_replaceCalendarAccount(synced);
        self->notify(state_aspects::accounts);
        co_return;
    }
    if (ticket.sessionMoved())
        co_return;
    // The time of the last sync is left alone, so it goes on naming the last one that succeeded.
    CalendarAccount::Changes changes;
    changes.syncStatus = QStringLiteral("error");
    changes.errorMessage = *errorKey;
    changes.updatedAt = DomainClock::now();
    // Looked up anew for the same reason as after a success: the account passed in may be older
    // than the one held now.
    const std::optional<CalendarAccount> held = accountWithId(self->_allCalendarAccounts, id);
    if (!held)
        co_return;
    const CalendarAccount failed = held->copyWith(changes);
    const QJsonObject row = failed.toJson();
    const QString context = QStringLiteral("syncCalendarAccount");
    co_await self->_storeCalendarAccount(row, context, noMessage);
    if (ticket.sessionMoved())
        co_return;
    self->_replaceCalendarAccount(failed);
    self->notify(state_aspects::accounts);
}

// Goes through the accounts one after another. A silent run syncs the CalDAV accounts without the
// busy flag and does not ask Microsoft 365 or Google for anything.
QCoro::Task<> AccountsStore::syncAllCalendars(bool silent)
{
    const bool caldav = !_workspaceId().isEmpty() && !_allCalendarAccounts.isEmpty();
    const QStringList google = googleConnectionIds();
    if (!caldav && !_hasM365Connection() && google.isEmpty())
        co_return;
    const LoadTicket ticket(*this, _scope);
    if (!silent) {
        _isSyncingCalendars = true;
        notify(state_aspects::accounts);
    }
    QPointer<AccountsStore> self(this);
    // A copy, because each sync replaces entries in the held list while this loop is waiting.
    const QList<CalendarAccount> accounts =
        caldav ? _allCalendarAccounts : QList<CalendarAccount>();
    for (const CalendarAccount &account : accounts) {
        if (!account.isActive || !account.id)
            continue;
        co_await self->syncCalendarAccount(account);
        // Leaves the loop but not the method, so that the busy flag is still taken back at the
        // end.
        if (ticket.sessionMoved())
            break;
    }
    if (!silent && !ticket.sessionMoved()) {
        if (self->_hasM365Connection())
            co_await self->requestM365SyncManual();
        for (const QString &connectionId : google) {
            if (ticket.sessionMoved())
                break;
            co_await self->requestGoogleSync(connectionId);
        }
    }
    // Depends on the store still existing, not on the session: after a change of workspace the
    // flag must go too, or the view would show a sync without end.
    if (self && !silent) {
        self->_isSyncingCalendars = false;
        self->notify(state_aspects::accounts);
    }
}

// Reads the meetings of the current workspace and those of held accounts that live in another one,
// then replaces the held list in one step. Listeners are not told; the caller does that.
QCoro::Task<> AccountsStore::_reloadMeetings()
{
    SupabaseService *service = _calls.service;
    if (!service || _workspaceId().isEmpty())
        co_return;
    const LoadTicket ticket(*this, _scope);
    // Taken from the ticket, so the first read and the comparison below use the same workspace
    // whatever the store shows by then.
    const QString &workspaceId = ticket.workspaceId();
    QPointer<AccountsStore> self(this);
    const Result<QList<Meeting>> here = co_await service->loadMeetings(workspaceId);
    if (ticket.overtaken())
        co_return;
    QStringList elsewhere;
    // With workspace A on screen, an account of A is covered by the first read, while one of B
    // goes on this list and has its meetings read by account id.
    for (const CalendarAccount &account : self->_allCalendarAccounts) {
        if (account.id && account.workspaceId != workspaceId)
            elsewhere.append(*account.id);
    }
    const Result<QList<Meeting>> homedElsewhere =
        co_await service->loadMeetingsForCalendarAccounts(elsewhere);
    if (ticket.overtaken())
        co_return;
    // Half a read would take meetings off the rail that are still there.
    if (!here || !homedElsewhere)
        co_return;
    // A meeting found by both reads appears once, with the content of the second.
    self->_serverMeetings = mergedById(here.value(), homedElsewhere.value());
}

// Shows the new choice at once and saves it afterwards. If saving fails, the earlier copy of the
// account is put back and the error is shown.
QCoro::Task<> AccountsStore::setCalendarAvailability(QString id, bool use)
{
    const std::optional<CalendarAccount> previous = accountWithId(_allCalendarAccounts, id);
    if (!previous)
        co_return;
    _replaceCalendarAccount(previous->copyWith({.useForAvailability = use}));
    notify(state_aspects::accounts);
    SupabaseService *service = _calls.service;
    if (!service)
        co_return;
    QPointer<AccountsStore> self(this);
    const Result<void> saved = co_await service->setCalendarAvailability(id, use);
    if (!self || saved)
        co_return;
    self->_reportError(QStringLiteral("saving calendar availability"), saved.error().text);
    self->_replaceCalendarAccount(*previous);
    self->_lastError(QStringLiteral("app_state_error_account_visibility"));
    self->notify(state_aspects::accounts);
}

// Moves the old passwords into the secret store, then clears them from the rows, then syncs the
// accounts concerned. This order matters: a row is not cleared before its secret has been stored.
QCoro::Task<> AccountsStore::_migrateLegacyAccountSecrets()
{
    SupabaseService *service = _calls.service;
    const QString userId = _currentUserIdOrEmpty();
    if (!service || userId.isEmpty())
        co_return;
    const LoadTicket ticket(*this, _scope);
    const QString salt = service->client().config().legacyCredentialSalt;
    const legacy_credentials::SetSecret setSecret = secretSetter(service);
    QPointer<AccountsStore> self(this);
    const std::optional<QString> owner = userId;
    // Snapshots for the long migration call. They are not written back as a whole, since the live
    // lists may change meanwhile.
    const QList<CalendarAccount> heldCalendars = _allCalendarAccounts;
    const QList<EmailAccount> heldMailboxes = _mail->allEmailAccounts();
    const legacy_credentials::Migrated migrated =
        co_await legacy_credentials::migrate(owner, heldCalendars, heldMailboxes, salt, setSecret);
    if (ticket.overtaken())
        co_return;
    // The usual case once everything has been moved: no row is written and no sync is started.
    if (migrated.calendarIds.isEmpty() && migrated.mailboxIds.isEmpty())
        co_return;

    // Only the secret fields move onto the accounts held now: edits and sync results that
    // arrived during the migration stay.
    QList<CalendarAccount> heldNow = self->_allCalendarAccounts;
    // Updates heldNow in place and returns the accounts whose rows have to be saved. There is no
    // co_await between reading the held list and assigning it, so no other change can fall in
    // between.
    const QList<CalendarAccount> calendars =
        legacy_credentials::withMigratedSecrets(heldNow, migrated.calendars, migrated.calendarIds);
    self->_allCalendarAccounts = heldNow;
    const QList<EmailAccount> mailboxes =
        self->_mail->takeMigratedSecrets(migrated.mailboxes, migrated.mailboxIds);
    self->_mail->noteChange(state_aspects::accounts);

    // The legacy text goes from the rows now, also for accounts no sync will save: with the
    // configured salt it is the password.
    for (const CalendarAccount &account : calendars) {
        const QJsonObject row = account.toJson();
        const Result<std::optional<QJsonObject>> saved =
            co_await service->upsertCalendarAccount(row);
        // Only the end of the store stops this loop and the next. A change of workspace does not,
        // and a failed row is reported while the others are still saved.
        if (!self)
            co_return;
        if (!saved)
            self->_reportError(QStringLiteral("clearing legacy calendar credential"),
                               saved.error().text);
    }
    for (const EmailAccount &account : mailboxes) {
        const QJsonObject row = account.toJson();
        const Result<std::optional<QJsonObject>> saved = co_await service->upsertEmailAccount(row);
        if (!self)
            co_return;
        if (!saved)
            self->_reportError(QStringLiteral("clearing legacy email credential"),
                               saved.error().text);
    }
    // Clearing the rows had to be finished in any case; the syncs are worth starting only for the
    // session that is still shown.
    if (ticket.overtaken())
        co_return;
    // These accounts hold a vault secret now, which syncCalendarAccount asks for, so they need not
    // wait for the next general sync.
    for (const CalendarAccount &account : calendars) {
        co_await self->syncCalendarAccount(account);
        if (ticket.overtaken())
            co_return;
    }
    for (const EmailAccount &account : mailboxes) {
        co_await self->_mail->syncEmailAccount(account);
        if (ticket.overtaken())
            co_return;
    }
}
