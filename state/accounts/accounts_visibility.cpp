// In which workspaces each mail account, CalDAV account and connection shows: the rules are
// WorkspaceAccountLinks'; here they are fed, asked and saved.
#include "accounts/accounts_store.h"

#include "accounts/accounts_host.h"
#include "calendars/workspace_account_links.h"
#include "messages/state_messages.h"
#include "services/supabase_service.h"
#include "store/backend_facade.h"
#include "store/load_ticket.h"

#include <QPointer>

namespace {

// Joins kind and id with a slash, so equal ids of two kinds stay apart: id 7 gives email/7 for one
// and m365/7 for the other. Adding, changing and removing a link all build the key here; a key
// built otherwise would miss its mark in _unsavedHomeLinks.
QString linkKey(const QString &kind, const QString &id)
{
    return kind + QLatin1Char('/') + id;
}

} // namespace

// Builds the rules on the first call and returns the same object afterwards. The three callbacks
// ask the store each time they run, so a new user, workspace or account counts without a rebuild.
// They capture the store itself and may run only while it lives.
WorkspaceAccountLinks &AccountsStore::accountLinks() const
{
    if (!_linkRules) {
        _linkRules = std::make_shared<WorkspaceAccountLinks>(
            [this](const QString &kind, const QString &id) { return _homeWorkspaceOf(kind, id); },
            [this] { return _currentUserIdOrEmpty(); },
            [this] {
                QStringList ids;
                for (const Workspace &workspace : _host.userWorkspaces())
                    ids.append(workspace.id);
                return ids;
            });
    }
    return *_linkRules;
}

// Knows a home for the kinds email and calendar only. Other kinds, such as m365 and google, and
// ids that are in neither list give none.
std::optional<QString> AccountsStore::_homeWorkspaceOf(const QString &kind, const QString &id) const
{
    if (kind == QLatin1String("email")) {
        for (const EmailAccount &account : _mail->allEmailAccounts()) {
            if (account.id == id)
                return account.workspaceId;
        }
    } else if (kind == QLatin1String("calendar")) {
        for (const CalendarAccount &account : _allCalendarAccounts) {
            if (account.id == id)
                return account.workspaceId;
        }
    }
    return std::nullopt;
}

// The backend facade goes first and its answer is final: an empty id from it does not lead on to
// the service. The service is asked only when no facade is set.
QString AccountsStore::_currentUserIdOrEmpty() const
{
    if (_calls.backend)
        return _calls.backend->currentUserId();
    if (const SupabaseService *service = _calls.service) {
        if (const std::optional<AuthUser> user = service->currentUser())
            return user->id;
    }
    return QString();
}

QCoro::Task<> AccountsStore::_loadAccountLinks()
{
    const QString userId = _currentUserIdOrEmpty();
    SupabaseService *service = _calls.service;
    // Without a user or a service there is nobody whose links could be held, so they are emptied
    // at once and no request is sent.
    if (userId.isEmpty() || !service) {
        accountLinks().clear();
        co_return;
    }
    // Taken before the request, so that it can tell afterwards whether this load still counts. An
    // overtaken load changes neither the links nor the marks in _unsavedHomeLinks.
    const LoadTicket ticket(*this, _scope);
    QPointer<AccountsStore> self(this);
    Result<QList<WorkspaceAccountLink>> rows = co_await service->loadAccountLinks(userId);
    if (ticket.overtaken())
        co_return;
    // Stays none when the read fails, which is not the same as an empty list: replaceAll can tell
    // a missing answer from a user without rows.
    std::optional<QList<WorkspaceAccountLink>> read;
    if (rows)
        read = std::move(rows).value();
    self->accountLinks().replaceAll(read);
    self->_unsavedHomeLinks.clear();
}

bool AccountsStore::isAccountShown(const QString &kind, const QString &id, bool calendar,
                                   const std::optional<QString> &workspaceId) const
{
    // A workspace given by the caller wins; otherwise the current one counts. An empty current id
    // is passed on as none, not as a workspace with an empty name.
    std::optional<QString> where = workspaceId;
    if (!where && !_workspaceId().isEmpty())
        where = _workspaceId();
    return accountLinks().isShown(kind, id, calendar, where);
}

bool AccountsStore::canHideAccountIn(const QString &kind, const QString &id,
                                     const QString &workspaceId, std::optional<bool> calendar) const
{
    return accountLinks().canHideIn(kind, id, workspaceId, calendar);
}

QStringList AccountsStore::workspaceIdsShowingAccount(const QString &kind, const QString &id,
                                                      std::optional<bool> calendar) const
{
    return accountLinks().workspaceIdsShowing(kind, id, calendar);
}

QCoro::Task<> AccountsStore::setAccountShown(QString kind, QString id, QString workspaceId,
                                             bool show, std::optional<bool> calendar)
{
    // Called for its side effect: it creates _linkRules, which would still be null here if nobody
    // had asked for the rules before.
    accountLinks();
    // Held by this save as well: the state may go while it writes.
    const std::shared_ptr<WorkspaceAccountLinks> links = _linkRules;
    // remove() is true only if the mark was there, so this happens once per added home link. With
    // links for email/1 and email/2 and a mark on email/1, only the link of email/2 is left, and
    // the plan starts as if email/1 had no rows.
    if (_unsavedHomeLinks.remove(linkKey(kind, id))) {
        // The backend has no row of the home link: let the plan write it with the change, or
        // the account would vanish from its home at the next load.
        QList<WorkspaceAccountLink> others;
        for (const WorkspaceAccountLink &link : std::as_const(links->links)) {
            if (!link.matches(kind, id))
                others.append(link);
        }
        links->links = others;
    }
    std::optional<AccountLinkChange> plan =
        links->planVisibilityChange(kind, id, workspaceId, show, calendar);
    if (!plan)
        co_return;
    // Listeners hear of the change before the backend has answered. Without a service the method
    // ends after this notice and nothing is saved.
    _mail->noteChange(state_aspects::accounts | StateAspect::Mail);
    SupabaseService *service = _calls.service;
    if (!service)
        co_return;
    QPointer<AccountsStore> self(this);
    AccountLinkChange change = std::move(*plan);
    const Result<void> saved = co_await service->saveAccountVisibility(links.get(), change);
    if (!self)
        co_return;
    if (!saved) {
        // The links are the server's again (or those before the change).
        self->_reportError(QStringLiteral("saving workspace account link"), saved.error().text,
                           QStringLiteral("app_state_error_account_visibility"));
        // The listeners already drew the change after the first notice, so they need a second one
        // to draw the links as they are now.
        self->_mail->noteChange(state_aspects::accounts | StateAspect::Mail);
        co_return;
    }
    // Only an account that now appears in the current workspace needs fresh data; hiding it, or a
    // change for another workspace, needs just the notice. The refresh sends that notice itself,
    // hence the return.
    if (show && workspaceId == self->_workspaceId()) {
        co_await self->_refreshAfterVisibilityChange(kind, id);
        co_return;
    }
    self->_mail->noteChange(state_aspects::accounts | StateAspect::Mail);
}

QCoro::Task<> AccountsStore::_refreshAfterVisibilityChange(QString kind, QString id)
{
    QPointer<AccountsStore> self(this);
    if (kind == QLatin1String("email")) {
        // A copy of the list, because the sync below suspends while the loop still refers to an
        // entry; the mail store may change its own list meanwhile.
        const QList<EmailAccount> accounts = _mail->allEmailAccounts();
        for (const EmailAccount &account : accounts) {
            if (account.id != id)
                continue;
            co_await self->_mail->syncEmailAccount(account);
            if (!self)
                co_return;
        }
    } else if (kind == QLatin1String("m365")) {
        // Everything that is neither email nor m365 ends in the other branch, so calendar and
        // google accounts both refresh the meetings.
        co_await syncM365Mail();
    } else {
        co_await _reloadMeetings();
    }
    if (self)
        self->_mail->noteChange(state_aspects::accounts | StateAspect::Mail);
}

void AccountsStore::_addHomeLink(const QString &kind, const QString &id)
{
    std::optional<QString> home;
    if (!_workspaceId().isEmpty())
        home = _workspaceId();
    // The count shows whether the rules really added a link. Going from 3 to 4 sets the mark that
    // lets setAccountShown write the home link with the next change; staying at 3 means it was not
    // new and sets none.
    const qsizetype before = accountLinks().links.size();
    accountLinks().addHomeLink(kind, id, home);
    if (accountLinks().links.size() > before)
        _unsavedHomeLinks.insert(linkKey(kind, id));
}

// Link and mark go together: a mark left behind would make setAccountShown treat a link of the
// same key as unsaved.
void AccountsStore::_removeAccountLinksInMemory(const QString &kind, const QString &id)
{
    accountLinks().removeAccount(kind, id);
    _unsavedHomeLinks.remove(linkKey(kind, id));
}
