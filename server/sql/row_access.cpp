/*
 * Builds the SQL conditions that decide which rows a caller reaches. Each factory wraps its rule
 * in a predicate, and condition() checks the verb mask before it runs that predicate for the
 * caller and table at hand. Caller ids travel as bound values, never inside the SQL text.
 */
#include "sql/row_access.h"

#include <utility>

namespace wexo::server {

namespace {

QString column(const QString &table, const QString &name)
{
    return table + QLatin1Char('.') + QLatin1Char('"') + name + QLatin1Char('"');
}

// A condition no row meets, so a refusal still gives valid SQL to put in a WHERE clause.
SqlFragment nothing()
{
    return {QStringLiteral("1 = 0"), {}};
}

} // namespace

RowAccess::RowAccess(int verbs, Predicate predicate)
    : _verbs(verbs)
    , _predicate(std::move(predicate))
{}

SqlFragment RowAccess::memberWorkspaces(const Caller &caller)
{
    return {QStringLiteral("SELECT workspace_id FROM workspace_members WHERE user_id = ?"),
            {caller.userId}};
}

RowAccess RowAccess::owner(const QString &userColumn, int verbs)
{
    // The column name is captured by value because the predicate outlives this call.
    return RowAccess(verbs, [userColumn](const Caller &caller, Verb, const QString &table) {
        if (!caller.signedIn())
            return nothing();
        return SqlFragment{column(table, userColumn) + QStringLiteral(" = ?"), {caller.userId}};
    });
}

RowAccess RowAccess::members(const QString &workspaceColumn, int verbs)
{
    return RowAccess(verbs, [workspaceColumn](const Caller &caller, Verb, const QString &table) {
        if (!caller.signedIn())
            return nothing();
        const SqlFragment sub = memberWorkspaces(caller);
        return SqlFragment{column(table, workspaceColumn) + QStringLiteral(" IN (") + sub.sql +
                               QLatin1Char(')'),
                           sub.binds};
    });
}

RowAccess RowAccess::ownerInMemberWorkspace(const QString &workspaceColumn,
                                            const QString &userColumn, int verbs)
{
    // The inner rules keep their default of all verbs, so the outer mask alone decides which are
    // allowed.
    const RowAccess member = members(workspaceColumn);
    const RowAccess own = owner(userColumn);
    return RowAccess(verbs, [member, own](const Caller &caller, Verb verb, const QString &table) {
        SqlFragment both = own.condition(caller, verb, table);
        both.append(member.condition(caller, verb, table));
        return both;
    });
}

RowAccess RowAccess::publicReadAdminWrite()
{
    return RowAccess(All, [](const Caller &caller, Verb verb, const QString &) {
        // `verb` has to be a single flag here: a combination such as Select | Update would not
        // equal Select.
        if (verb == Select || caller.isAdmin)
            return SqlFragment{QStringLiteral("1 = 1"), {}};
        return nothing();
    });
}

SqlFragment RowAccess::condition(const Caller &caller, Verb verb, const QString &table) const
{
    if (!allows(verb) || !_predicate)
        return nothing();
    SqlFragment fragment = _predicate(caller, verb, table);
    // The parentheses keep the condition whole when it is joined to others with AND or OR.
    fragment.sql = QLatin1Char('(') + fragment.sql + QLatin1Char(')');
    return fragment;
}

} // namespace wexo::server
