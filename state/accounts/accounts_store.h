#pragma once

#include "accounts/accounts_calls.h"
#include "accounts/accounts_substores_host.h"
#include "accounts/connections_store.h"
#include "accounts/mail_store.h"
#include "calendar_mail/connection_test_result.h"
#include "calendars/google_calendar_info.h"
#include "calendars/google_calendars.h"
#include "client/function_response.h"
#include "client/result.h"
#include "records/calendar_account.h"
#include "records/email_account.h"
#include "records/email_message.h"
#include "records/m365_connection.h"
#include "records/meeting.h"
#include "records/node.h"
#include "store/load_scope.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AccountsLoad;
class WorkspaceAccountLinks;

// The user's outside accounts: CalDAV calendars and the meetings synced from them, IMAP
// mailboxes and their messages, the Microsoft 365 and Google connections, and in which
// workspaces each of them shows. Holds and loads the calendar accounts, the meetings and the
// links; the mailboxes and their messages are its MailStore's, the connections its
// ConnectionsStore's, each the only one to change its lists, both notifying through it. Notes
// Accounts (with Capacity, as meetings count against the day) or Mail on its changed().
// Everything runs on the UI thread.
//
// The virtual members are where tests and measurements bring their own answers; those it answers
// its parts with are final.
class AccountsStore : public StateStore, private AccountsSubstoresHost
{
    Q_OBJECT

public:
    AccountsStore(AccountsCalls calls, const LoadScope &scope, AccountsHost &host,
                  StateMessages &messages, SyncTimers &timers);
    ~AccountsStore() override;

    // A factory for a subclass with the same constructor.
    template<typename Store> static AccountsStoreFactory factory()
    {
        return [](AccountsCalls calls, const LoadScope &scope, AccountsHost &host,
                  StateMessages &messages, SyncTimers &timers) -> std::unique_ptr<AccountsStore> {
            return std::make_unique<Store>(calls, scope, host, messages, timers);
        };
    }

    // Connects the return links of the connections and reads the one the program started with.
    void initDeepLinks();
    // No change, link or result reaches the store afterwards.
    void dispose();

    // --- What the staged load, a workspace switch and sign-out put in and take out ------------
    // Every account of the user, in backend order, whichever workspace is its home.
    const QList<CalendarAccount> &allCalendarAccounts() const { return _allCalendarAccounts; }
    // Starts the staged load's reads of the user's accounts; the shell awaits its stages.
    AccountsLoad load(const QString &userId);
    // Held as if a load had read them (also pictures and tests).
    void setLoadedAccounts(const std::optional<QList<CalendarAccount>> &calendars,
                           const std::optional<QList<EmailAccount>> &mailboxes);
    // The user's own accounts as read; a failed read keeps the held list.
    void setReadAccounts(const Result<QList<CalendarAccount>> &calendars,
                         const Result<QList<EmailAccount>> &mailboxes);
    void setLoadedMessages(const QList<EmailMessage> &messages);
    // The connections as their loads leave them, without events (pictures and tests fill them
    // without a backend).
    void setLoadedConnections(const std::optional<M365Connection> &m365,
                              const QList<GoogleConnection> &google);
    // The accounts re-read after a workspace went away, then their links and meetings.
    QCoro::Task<> reloadAccountsAndLinks(QString userId);
    // Accounts, messages and meetings go (switch); at sign-out also the connections and the
    // sync flags.
    void clearWorkspaceData();
    void clearSignedOut();
    // Removed nodes leave the mails linked to them.
    void forgetNodeLinks(const QSet<QString> &removedNodeIds);

    // --- Calendar accounts and meetings (accounts_calendars.cpp) ------------------------------
    // The CalDAV accounts shown in the active workspace's calendar, in backend order.
    QList<CalendarAccount> calendarAccounts() const;
    // CalDAV accounts, plus the Microsoft 365 connection, plus the Google connections.
    int connectedCalendarCount() const;
    bool isSyncingCalendars() const { return _isSyncingCalendars; }
    // The add and update calls answer whether the account was stored; a failure's message is
    // the key of what was shown. The password is stored as the connection test sends it
    // (CaldavService::_cleanPassword).
    QCoro::Task<Result<void>> addCalendarAccount(QString accountType, QString color, QString name,
                                                 QString password, QString serverUrl,
                                                 QString username);
    // An empty or absent password keeps the stored secret.
    QCoro::Task<Result<void>> updateCalendarAccount(QString accountType, QString color, QString id,
                                                    bool isActive, QString name,
                                                    std::optional<QString> password,
                                                    QString serverUrl, QString username);
    QCoro::Task<> deleteCalendarAccount(QString id);
    // The CalDAV form's connection test with the typed values; never fails.
    QCoro::Task<ConnectionTestResult> testCalendarConnection(QString serverUrl, QString username,
                                                             QString password);
    // Fetches the account's events and replaces its stored meetings; only an active account of
    // the signed-in user with a stored secret, while a workspace is active.
    QCoro::Task<> syncCalendarAccount(CalendarAccount account);
    // A silent run syncs the CalDAV accounts only and leaves the busy flag alone.
    QCoro::Task<> syncAllCalendars(bool silent = false);
    // Restores the account's switch when the backend refuses it.
    QCoro::Task<> setCalendarAvailability(QString id, bool use);
    // The stored meeting rows of the active workspace and of the accounts homed elsewhere that
    // links may show here.
    virtual QList<Meeting> serverMeetings() const { return _serverMeetings; }

    // --- Visibility per workspace (accounts_visibility.cpp) -----------------------------------
    // Kinds "email", "calendar", "google", "m365". No workspace given means the active one.
    // The rules over the links held in memory.
    WorkspaceAccountLinks &accountLinks() const;
    virtual bool isAccountShown(const QString &kind, const QString &id, bool calendar = false,
                                const std::optional<QString> &workspaceId = std::nullopt) const;
    bool canHideAccountIn(const QString &kind, const QString &id, const QString &workspaceId,
                          std::optional<bool> calendar) const;
    QStringList workspaceIdsShowingAccount(const QString &kind, const QString &id,
                                           std::optional<bool> calendar = std::nullopt) const;
    // Hiding an account from the last workspace that shows it changes nothing.
    QCoro::Task<> setAccountShown(QString kind, QString id, QString workspaceId, bool show,
                                  std::optional<bool> calendar = std::nullopt);

    // --- Mailboxes and connections -------------------------------------------------------------
    // The mailboxes, their messages and the actions on them (mail_store.cpp).
    MailStore &mail() const { return *_mail; }
    // The Microsoft 365 and Google connections, their loads and actions (connections_store.cpp).
    ConnectionsStore &connections() const { return *_connections; }
    // The new task's id, or none (also on failure, which is shown).
    QCoro::Task<std::optional<QString>> createTaskFromM365Event(QString eventId);

    // --- Loads and syncs of the connections (accounts_connections.cpp) ------------------------
    // Those of its parts, through here so that tests bring their own answers.
    // The loads a returning connection link awaits.
    virtual QCoro::Task<> loadM365Data();
    virtual QCoro::Task<> syncM365Mail();
    virtual QCoro::Task<> loadGoogleData();
    virtual QCoro::Task<> requestGoogleSync(QString connectionId);
    // Ids of the user's Google connections, in backend order.
    virtual QStringList googleConnectionIds() const;
    // Asks the backend for a sync and reports what the connection row says afterwards.
    virtual QCoro::Task<> requestM365SyncManual();
    // The browser's return from a provider carries a ticket that only this program instance (the
    // session and key that started the sign-in) can redeem; redeeming it connects the account.
    // Answers the outcome as a return link without the ticket ("wexo://google?status=ok", or
    // status "error" with its "reason"); a link without a ticket comes back unchanged.
    QCoro::Task<QUrl> finishConnectionLink(QUrl link);
    // Sent with each sign-in this instance starts; made once, never stored.
    const QString &connectionKey() const { return _connectionKey; }

protected:
    // Every server function of this area goes through here.
    virtual QCoro::Task<Result<FunctionResponse>> _invokeFunction(QString name,
                                                                  std::optional<QJsonObject> body);
    virtual bool _hasM365Connection() const { return _connections->m365Connection().has_value(); }

private:
    // Connection return links ("wexo://google?..." and "wexo://m365?...", accounts_links.cpp).
    QCoro::Task<> _readInitialDeepLink();
    QCoro::Task<> _handleIncomingUri(QUrl link);

    // --- What the sub-stores call back into (AccountsSubstoresHost) ------------------------------
    SupabaseService *accountsService() const final { return _calls.service; }
    UrlOpener *accountsUrlOpener() const final { return _calls.urlOpener; }
    AccountsHost &accountsHost() const final { return _host; }
    const LoadScope &accountsScope() const final { return _scope; }
    SyncTimers &accountsTimers() const final { return _timers; }
    QString accountsWorkspaceId() const final { return _workspaceId(); }
    QString mailUserId() const final { return _mailUserId(); }
    QCoro::Task<Result<FunctionResponse>>
    invokeAccountsFunction(QString name, std::optional<QJsonObject> body) final
    {
        return _invokeFunction(std::move(name), std::move(body));
    }
    QCoro::Task<> loadAccountLinks() final { return _loadAccountLinks(); }
    QCoro::Task<> reloadMeetings() final { return _reloadMeetings(); }
    QCoro::Task<> migrateLegacyAccountSecrets() final { return _migrateLegacyAccountSecrets(); }
    QString translated(const QString &key) const final { return _text(key); }
    bool inGerman() const final { return _german(); }
    QString failureText(const BackendFailure &failure) const final { return _failureText(failure); }
    void reportAccountsError(const QString &context, const QString &error,
                             const std::optional<QString> &userKey) final
    {
        _reportError(context, error, userKey);
    }
    void setLastError(const std::optional<QString> &value) final { _lastError(value); }
    void showInfo(const QString &text) final { _showInfo(text); }
    void showNotice(const QString &text) final;
    void addHomeLink(const QString &kind, const QString &id) final { _addHomeLink(kind, id); }
    void removeAccountLinksInMemory(const QString &kind, const QString &id) final
    {
        _removeAccountLinksInMemory(kind, id);
    }

    // Refreshes serverMeetings (does not notify); a failed read keeps the held meetings.
    QCoro::Task<> _reloadMeetings();
    // Moves passwords that earlier versions kept in the account rows into the vault.
    QCoro::Task<> _migrateLegacyAccountSecrets();
    QCoro::Task<> _loadAccountLinks();
    void _reportError(const QString &context, const QString &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _reportError(const QString &context, const std::exception &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _lastError(const std::optional<QString> &value);
    void _showInfo(const QString &text);
    QString _text(const QString &key) const;
    // A failure in words for a message: a provider the server has not set up is said plainly.
    QString _failureText(const BackendFailure &failure) const;
    bool _german() const;
    QString _workspaceId() const;

    // Replaces the first account with that id; false when there is none.
    bool _replaceCalendarAccount(const CalendarAccount &account);
    // Upserts the row and reads the stored one; a failure is reported with context and key.
    QCoro::Task<std::optional<CalendarAccount>>
    _storeCalendarAccount(QJsonObject row, QString context, std::optional<QString> key);

    QCoro::Task<> _refreshAfterVisibilityChange(QString kind, QString id);
    // In memory only: what the backend assumes for an account without rows.
    void _addHomeLink(const QString &kind, const QString &id);
    std::optional<QString> _homeWorkspaceOf(const QString &kind, const QString &id) const;
    // The signed-in user as the visibility rules see it, empty without one.
    QString _currentUserIdOrEmpty() const;
    // Drops the account's links held in memory; the backend removes its rows with the account.
    void _removeAccountLinksInMemory(const QString &kind, const QString &id);

    // The signed-in user of the backend client, empty without one.
    QString _mailUserId() const;

    AccountsCalls _calls;
    const LoadScope &_scope;
    AccountsHost &_host;
    StateMessages &_messages;
    SyncTimers &_timers;
    bool _disposed = false;

    QList<CalendarAccount> _allCalendarAccounts;
    QList<Meeting> _serverMeetings;
    bool _isSyncingCalendars = false;
    // Shared with the saves in flight, which may outlive the store.
    mutable std::shared_ptr<WorkspaceAccountLinks> _linkRules;
    // Accounts ("kind/id") whose only link is the home link added in memory, never saved.
    QSet<QString> _unsavedHomeLinks;

    QMetaObject::Connection _deepLinkSubscription;
    QMetaObject::Connection _deepLinkErrors;
    std::unique_ptr<MailStore> _mail;
    std::unique_ptr<ConnectionsStore> _connections;
    const QString _connectionKey;
};
