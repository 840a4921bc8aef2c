#pragma once

#include "api/caller.h"
#include "sql/sql_fragment.h"

#include <functional>

namespace wexo::server {

// Who may reach a row of a table, per verb, as an SQL condition on the row. Every read and
// write of the data API adds it, and every written row must satisfy it afterwards.
class RowAccess
{
public:
    enum Verb { Select = 1, Insert = 2, Update = 4, Delete = 8, All = 15 };
    // (caller, verb, quoted table name qualifying the columns) → condition.
    using Predicate = std::function<SqlFragment(const Caller &, Verb, const QString &)>;

    RowAccess() = default; // reaches nothing
    RowAccess(int verbs, Predicate predicate);

    // Rows whose userColumn is the caller.
    static RowAccess owner(const QString &userColumn, int verbs = All);
    // Rows of a workspace the caller is a member of.
    static RowAccess members(const QString &workspaceColumn, int verbs = All);
    // Rows of the caller inside a workspace the caller is a member of.
    static RowAccess ownerInMemberWorkspace(const QString &workspaceColumn,
                                            const QString &userColumn, int verbs = All);
    // Everyone, the anonymous key included, reads; only the administrator writes.
    static RowAccess publicReadAdminWrite();

    bool allows(Verb verb) const { return (_verbs & verb) != 0; }
    SqlFragment condition(const Caller &caller, Verb verb, const QString &table) const;

    // The workspaces the caller belongs to, as a sub-select, for procedures and rules alike.
    static SqlFragment memberWorkspaces(const Caller &caller);

private:
    int _verbs = 0;
    Predicate _predicate;
};

} // namespace wexo::server
