#pragma once

#include "client/function_response.h"
#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class AccountsHost;
class BackendFailure;
class LoadScope;
class SupabaseService;
class SyncTimers;
class UrlOpener;

// What the accounts' parts (MailStore, ConnectionsStore and the accounts' load) call back into
// beyond the accounts store's public members: its backend and scope, the account links and
// meetings it loads, its texts and reports, and the visibility links it keeps in memory. The
// accounts store answers it. The lists are not here: each part holds its own, and the others
// read them through its public members or ask it to change them.
class AccountsSubstoresHost
{
public:
    // --- Backend, scope and the load's steps --------------------------------------------------
    // None when missing (tests).
    virtual SupabaseService *accountsService() const = 0;
    virtual UrlOpener *accountsUrlOpener() const = 0;
    virtual AccountsHost &accountsHost() const = 0;
    virtual const LoadScope &accountsScope() const = 0;
    virtual SyncTimers &accountsTimers() const = 0;
    virtual QString accountsWorkspaceId() const = 0;
    // The signed-in user of the backend client, empty without one.
    virtual QString mailUserId() const = 0;
    // Every server function of the area goes through here.
    virtual QCoro::Task<Result<FunctionResponse>>
    invokeAccountsFunction(QString name, std::optional<QJsonObject> body) = 0;
    virtual QCoro::Task<> loadAccountLinks() = 0;
    // Refreshes the meetings (does not notify); a failed read keeps the held ones.
    virtual QCoro::Task<> reloadMeetings() = 0;
    // Moves passwords that earlier versions kept in the account rows into the vault.
    virtual QCoro::Task<> migrateLegacyAccountSecrets() = 0;

    // --- Texts and reports --------------------------------------------------------------------
    virtual QString translated(const QString &key) const = 0;
    virtual bool inGerman() const = 0;
    // A failure in words for a message: a provider the server has not set up is said plainly.
    virtual QString failureText(const BackendFailure &failure) const = 0;
    virtual void reportAccountsError(const QString &context, const QString &error,
                                     const std::optional<QString> &userKey = std::nullopt) = 0;
    virtual void setLastError(const std::optional<QString> &value) = 0;
    virtual void showInfo(const QString &text) = 0;
    // A neutral notice: neither success nor failure.
    virtual void showNotice(const QString &text) = 0;

    // --- Visibility links held in memory ------------------------------------------------------
    // What the backend assumes for an account without rows.
    virtual void addHomeLink(const QString &kind, const QString &id) = 0;
    // The backend removes the account's rows with the account.
    virtual void removeAccountLinksInMemory(const QString &kind, const QString &id) = 0;

protected:
    ~AccountsSubstoresHost() = default;
};
