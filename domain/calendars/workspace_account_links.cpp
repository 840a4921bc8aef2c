/*
 * Answers where an account shows through linksOf, which picks the stored rows or else builds
 * defaults from the callbacks. Edits of a single account build a new list and assign it to links
 * at the end; planVisibilityChange also hands back what is needed to store the change or undo it.
 * While loaded is false the defaults answer even if links holds rows for the account, so an edit
 * becomes visible through linksOf only once loaded is set.
 */
#include "calendars/workspace_account_links.h"

namespace {

bool isConnection(const QString &kind)
{
    return kind == QLatin1String("google") || kind == QLatin1String("m365");
}

bool hasLinkOf(const QList<WorkspaceAccountLink> &links, const QString &kind, const QString &id)
{
    for (const WorkspaceAccountLink &link : links) {
        if (link.matches(kind, id))
            return true;
    }
    return false;
}

} // namespace

// The callbacks are called without testing whether they are set, and calling an empty
// std::function throws, so all three must be given.
WorkspaceAccountLinks::WorkspaceAccountLinks(HomeWorkspaceOf homeWorkspaceOf,
                                             CurrentUserId currentUserId, WorkspaceIds workspaceIds)
    : _homeWorkspaceOf(std::move(homeWorkspaceOf))
    , _currentUserId(std::move(currentUserId))
    , _workspaceIds(std::move(workspaceIds))
{}

bool WorkspaceAccountLinks::showsIn(const WorkspaceAccountLink &link, bool calendar)
{
    if (link.accountKind == QLatin1String("email"))
        return link.showInInbox;
    if (link.accountKind == QLatin1String("calendar"))
        return link.showInCalendar;
    // Any other kind has two independent flags, so here the view asked for decides.
    return calendar ? link.showInCalendar : link.showInInbox;
}

// Sets no flag itself: the link keeps those a new WorkspaceAccountLink starts with, so changing
// those defaults changes the implicit and home links too.
WorkspaceAccountLink WorkspaceAccountLinks::_linkShowingBoth(const QString &workspaceId,
                                                             const QString &kind, const QString &id,
                                                             const QString &userId) const
{
    WorkspaceAccountLink link;
    link.workspaceId = workspaceId;
    link.accountKind = kind;
    link.accountId = id;
    link.userId = userId;
    return link;
}

QList<WorkspaceAccountLink> WorkspaceAccountLinks::linksOf(const QString &kind,
                                                           const QString &id) const
{
    QList<WorkspaceAccountLink> own;
    for (const WorkspaceAccountLink &link : links) {
        if (link.matches(kind, id))
            own.append(link);
    }
    // Loaded links without a row for this account also lead to the defaults. Dropping an account's
    // last link therefore does not hide it but brings its defaults back.
    if (loaded && !own.isEmpty())
        return own;
    return implicitLinks(kind, id);
}

QList<WorkspaceAccountLink> WorkspaceAccountLinks::implicitLinks(const QString &kind,
                                                                 const QString &id) const
{
    const QString userId = _currentUserId();
    QList<WorkspaceAccountLink> result;
    if (isConnection(kind)) {
        for (const QString &workspaceId : _workspaceIds())
            result.append(_linkShowingBoth(workspaceId, kind, id, userId));
        return result;
    }
    // Without a home workspace the result stays empty and the account shows nowhere by default.
    const std::optional<QString> home = _homeWorkspaceOf(kind, id);
    if (home && !home->isEmpty())
        result.append(_linkShowingBoth(*home, kind, id, userId));
    return result;
}

bool WorkspaceAccountLinks::isShown(const QString &kind, const QString &id, bool calendar,
                                    const std::optional<QString> &workspaceId) const
{
    if (!workspaceId)
        return false;
    // The first link found for the workspace decides; later ones for the same workspace are not
    // looked at.
    for (const WorkspaceAccountLink &link : linksOf(kind, id)) {
        if (link.workspaceId == *workspaceId)
            return showsIn(link, calendar);
    }
    return false;
}

QStringList WorkspaceAccountLinks::workspaceIdsShowing(const QString &kind, const QString &id,
                                                       std::optional<bool> calendar) const
{
    QStringList ids;
    for (const WorkspaceAccountLink &link : linksOf(kind, id)) {
        const bool shows =
            calendar ? showsIn(link, *calendar) : showsIn(link, true) || showsIn(link, false);
        if (shows)
            ids.append(link.workspaceId);
    }
    return ids;
}

bool WorkspaceAccountLinks::canHideIn(const QString &kind, const QString &id,
                                      const QString &workspaceId,
                                      std::optional<bool> calendar) const
{
    const QStringList showing = workspaceIdsShowing(kind, id, calendar);
    // With the account shown only in A, the answer is false for A and true for B, where there is
    // nothing to hide. Shown in A and B, or nowhere, it is true for both.
    return !(showing.size() == 1 && showing.first() == workspaceId);
}

std::optional<AccountLinkChange>
WorkspaceAccountLinks::planVisibilityChange(const QString &kind, const QString &id,
                                            const QString &workspaceId, bool show,
                                            std::optional<bool> calendar)
{
    if (!show && !canHideIn(kind, id, workspaceId, calendar))
        return std::nullopt;
    const QString userId = _currentUserId();
    if (userId.isEmpty())
        return std::nullopt;

    AccountLinkChange change;
    // Taken before any defaults are added, so putting it back also returns the account to having
    // no rows.
    change.before = links;
    QList<WorkspaceAccountLink> working = links;
    // A single stored row would end the defaults in all other workspaces. Hiding a Google account
    // in B of A, B and C therefore first makes links for all three, so that A and C keep showing
    // it.
    if (!hasLinkOf(working, kind, id)) {
        change.materialised = implicitLinks(kind, id);
        working.append(change.materialised);
    }
    for (const WorkspaceAccountLink &link : std::as_const(working)) {
        if (link.matches(kind, id) && link.workspaceId == workspaceId)
            change.previous = link;
    }

    // Without an earlier link the change starts with both flags off, so switching on the calendar
    // alone does not switch on the inbox as well.
    WorkspaceAccountLink link = change.previous.value_or(
        _linkShowingBoth(workspaceId, kind, id, userId).copyWith(false, false));
    if (isConnection(kind)) {
        if (!calendar || *calendar)
            link.showInCalendar = show;
        if (!calendar || !*calendar)
            link.showInInbox = show;
        bool elsewhere = false;
        for (const WorkspaceAccountLink &other : std::as_const(working))
            elsewhere = elsewhere || (other.matches(kind, id) && other.workspaceId != workspaceId);
        // A connection hidden in both views loses its link only if another workspace still has
        // one. Otherwise the link stays with both flags off, because an account without rows would
        // show everywhere again.
        change.removed = !link.showInInbox && !link.showInCalendar && elsewhere;
    } else {
        // Switched off by dropping the workspace's link, never by a link with flags off.
        link = link.copyWith(true, true);
        change.removed = !show;
    }
    change.link = link;

    // Leaving out each link of this workspace before appending the new one keeps a single link per
    // account and workspace; the changed link moves to the end.
    QList<WorkspaceAccountLink> next;
    for (const WorkspaceAccountLink &l : std::as_const(working)) {
        if (!(l.matches(kind, id) && l.workspaceId == workspaceId))
            next.append(l);
    }
    if (!change.removed)
        next.append(link);
    links = std::move(next);
    return change;
}

void WorkspaceAccountLinks::addHomeLink(const QString &kind, const QString &id,
                                        const std::optional<QString> &workspaceId)
{
    // An account that already has a link is left alone, so choices made earlier are not
    // overwritten.
    if (!workspaceId || hasLinkOf(links, kind, id))
        return;
    QList<WorkspaceAccountLink> next = links;
    next.append(_linkShowingBoth(*workspaceId, kind, id, _currentUserId()));
    links = std::move(next);
}

void WorkspaceAccountLinks::removeAccount(const QString &kind, const QString &id)
{
    QList<WorkspaceAccountLink> next;
    for (const WorkspaceAccountLink &link : std::as_const(links)) {
        if (!link.matches(kind, id))
            next.append(link);
    }
    links = std::move(next);
}

void WorkspaceAccountLinks::replaceAll(std::optional<QList<WorkspaceAccountLink>> rows)
{
    // The old rows stay in links, but linksOf answers with the defaults until loaded is set again.
    if (!rows) {
        loaded = false;
        return;
    }
    links = std::move(*rows);
    loaded = true;
}

void WorkspaceAccountLinks::clear()
{
    links = {};
    loaded = false;
}
