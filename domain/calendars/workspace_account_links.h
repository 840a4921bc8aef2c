#pragma once

#include "records/workspace_account_link.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A planned change of one account's visibility in one workspace: what to write, and what to
// put back when writing fails.
struct AccountLinkChange
{
    QList<WorkspaceAccountLink> before;
    // Default links the plan turned into explicit ones (empty when the account had rows).
    QList<WorkspaceAccountLink> materialised;
    WorkspaceAccountLink link;
    // The workspace's link when the plan was made, explicit or just materialised.
    std::optional<WorkspaceAccountLink> previous;
    // The workspace's link is dropped rather than stored.
    bool removed = false;
};

// Which workspace shows which account in its inbox and its calendar. An account with stored
// rows shows where they say; without rows an e-mail or CalDAV account shows in its home
// workspace, a Google or Microsoft 365 account everywhere. The application state asks and
// changes it; it never fails.
class WorkspaceAccountLinks
{
public:
    using HomeWorkspaceOf =
        std::function<std::optional<QString>(const QString &kind, const QString &id)>;
    using CurrentUserId = std::function<QString()>;
    using WorkspaceIds = std::function<QStringList()>;

    WorkspaceAccountLinks(HomeWorkspaceOf homeWorkspaceOf, CurrentUserId currentUserId,
                          WorkspaceIds workspaceIds);

    // Replaced as a whole by every change, so a list handed out earlier stays as it was.
    QList<WorkspaceAccountLink> links;
    // Rows were loaded or a change saved; until then every account shows by its defaults.
    bool loaded = false;

    QList<WorkspaceAccountLink> linksOf(const QString &kind, const QString &id) const;
    QList<WorkspaceAccountLink> implicitLinks(const QString &kind, const QString &id) const;
    bool isShown(const QString &kind, const QString &id, bool calendar,
                 const std::optional<QString> &workspaceId) const;
    // calendar: true the calendar, false the inbox, none either view.
    QStringList workspaceIdsShowing(const QString &kind, const QString &id,
                                    std::optional<bool> calendar = std::nullopt) const;
    // False exactly when the workspace is the only one showing the account in that view.
    bool canHideIn(const QString &kind, const QString &id, const QString &workspaceId,
                   std::optional<bool> calendar = std::nullopt) const;
    // Changes links at once and answers the plan, or none when hiding the account from its
    // last workspace or when nobody is signed in.
    std::optional<AccountLinkChange> planVisibilityChange(const QString &kind, const QString &id,
                                                          const QString &workspaceId, bool show,
                                                          std::optional<bool> calendar = {});
    void addHomeLink(const QString &kind, const QString &id,
                     const std::optional<QString> &workspaceId);
    void removeAccount(const QString &kind, const QString &id);
    // A list replaces the links and marks them loaded; none (a failed load) only unmarks.
    void replaceAll(std::optional<QList<WorkspaceAccountLink>> rows);
    void clear();
    void markLoaded() { loaded = true; }

    // The flag of the link that answers for the view: an e-mail link always its inbox flag, a
    // CalDAV link always its calendar flag.
    static bool showsIn(const WorkspaceAccountLink &link, bool calendar);

private:
    WorkspaceAccountLink _linkShowingBoth(const QString &workspaceId, const QString &kind,
                                          const QString &id, const QString &userId) const;

    HomeWorkspaceOf _homeWorkspaceOf;
    CurrentUserId _currentUserId;
    WorkspaceIds _workspaceIds;
};
