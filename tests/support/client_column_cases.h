/*
 * Turns the server's own column declarations into test cases and supplies the fixture data around
 * them. The ids in a People run through nearly everything: seedRows puts rows in place for them,
 * seededRow finds those rows again, and forged, newRows and programWrites build the values a
 * client sends. The fixed cc- ids tie these functions together, so an id changed in a seed
 * statement must change in the lookups and upserts too. QtTest is handed only an index, which the
 * test body looks up again in the same list, so both lists must keep a stable order.
 */
#pragma once

#include "catalogue/rpc_registry.h"
#include "catalogue/server_catalogue.h"
#include "sql/schema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTest>

// The columns no client may write, as the local backend declares them, and one row of every
// table to aim at, for the tests of both backends: the hosted migrations must refuse the same
// columns. Rows lie in a workspace of Ann's that Bob is a member of; Ann owns the per-user rows.
namespace client_column_cases {

using Writer = wexo::server::ColumnDef::Writer;

// Holds ids only. No statement here creates the users or the two workspaces, so they must exist
// before the statements of seedRows run. An empty People is enough where just names or table keys
// are wanted, as in addCaseRows and addProgramWriteRows.
struct People
{
    QString ann;
    QString bob;
    QString carl;      // a third user, named by forged user columns
    QString shared;    // Ann's workspace with Bob as a member
    QString sharedToo; // another one of both, where forged workspace columns lead
};

// One column under test. It keeps its own copies of the names and kinds, because the Schema they
// are read from is gone as soon as cases() has built its list.
struct Case
{
    QString table;
    QString column;
    Writer writer;
    wexo::server::ColumnType type;
};

// Every column of the declared list, table by table.
inline const QList<Case> &cases()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and an index handed out while test rows are added still names the same case in the
    // test body.
    static const QList<Case> all = [] {
        wexo::server::Schema schema;
        wexo::server::RpcRegistry rpc;
        // Because the list is read from the catalogue itself, a column newly declared with a
        // writer other than Client becomes a case with no edit here. Its table then also needs a
        // seed statement and an answer in seededRow.
        wexo::server::buildCatalogue(schema, rpc);
        QList<Case> out;
        QStringList tables = schema.tableNames();
        // Sorting makes the case order independent of the order in which tableNames lists the
        // tables. Within a table the cases follow the order of columns().
        tables.sort();
        for (const QString &name : std::as_const(tables))
            for (const wexo::server::ColumnDef &c : schema.table(name)->columns())
                if (c.writer != Writer::Client)
                    out.append({name, c.name, c.writer, c.type});
        return out;
    }();
    return all;
}

// Puts the ids into a statement. The closing brace belongs to each placeholder, so replacing {ws}
// first leaves {ws2} whole: '{ws2}' becomes the id of sharedToo, not that of shared followed by a
// 2. Ids go in as they are, without SQL quoting, and there is no placeholder for Carl.
inline QString filled(QString text, const People &p)
{
    return text.replace(QLatin1String("{ws}"), p.shared)
        .replace(QLatin1String("{ws2}"), p.sharedToo)
        .replace(QLatin1String("{ann}"), p.ann)
        .replace(QLatin1String("{bob}"), p.bob);
}

// Statements both stores take, as their owner: Bob's memberships and one row of each table.
inline QStringList seedRows(const People &p)
{
    // The SQL quotes are part of the value, so %1 stands bare in the statements below.
    const QString at = QStringLiteral("'2025-01-01T00:00:00.000+00:00'");
    // A row comes after the rows it names: cc-node before its edge, comment and completion,
    // cc-mailbox before its mail and its account link. The edge runs from cc-node to itself, which
    // spares a second node. Ann may already have a preferences row, hence the conflict clause on
    // the last statement.
    QStringList rows{
        QStringLiteral("insert into workspace_members (workspace_id, user_id, role, created_at) "
                       "values ('{ws}', '{bob}', 'member', %1), ('{ws2}', '{bob}', 'member', %1)"),
        QStringLiteral("insert into nodes (id, workspace_id, title, created_at) values "
                       "('cc-node', '{ws}', 'N', %1)"),
        QStringLiteral("insert into edges (workspace_id, from_node, to_node, type, created_at) "
                       "values ('{ws}', 'cc-node', 'cc-node', 'blocks', %1)"),
        QStringLiteral("insert into projects (id, workspace_id, name, created_at) values "
                       "('cc-project', '{ws}', 'P', %1)"),
        QStringLiteral("insert into areas (id, workspace_id, name, created_at) values "
                       "('cc-area', '{ws}', 'F', %1)"),
        QStringLiteral("insert into node_comments (id, workspace_id, node_id, user_id, content, "
                       "created_at) values ('cc-comment', '{ws}', 'cc-node', '{ann}', 'C', %1)"),
        QStringLiteral("insert into task_completions (id, workspace_id, node_id, completed_at, "
                       "created_at, is_root) values ('cc-done', '{ws}', 'cc-node', %1, %1, "
                       "false)"),
        QStringLiteral("insert into workday_capacity (workspace_id, user_id, day, free_minutes, "
                       "created_at) values ('{ws}', '{ann}', '2025-03-10', 60, %1)"),
        QStringLiteral("insert into calendar_accounts (id, user_id, name, created_at) values "
                       "('cc-calendar', '{ann}', 'C', %1)"),
        QStringLiteral("insert into email_accounts (id, user_id, name, created_at) values "
                       "('cc-mailbox', '{ann}', 'M', %1)"),
        QStringLiteral("insert into email_messages (id, user_id, account_id, created_at) values "
                       "('cc-mail', '{ann}', 'cc-mailbox', %1)"),
        QStringLiteral("insert into meetings (id, workspace_id, title, created_at) values "
                       "('cc-meeting', '{ws}', 'M', %1)"),
        QStringLiteral("insert into calendar_events (id, user_id, is_all_day, is_cancelled, "
                       "is_tentative) values ('cc-event', '{ann}', false, false, false)"),
        QStringLiteral("insert into google_connections (id, user_id, created_at) values "
                       "('cc-google', '{ann}', %1)"),
        QStringLiteral("insert into m365_connections (id, user_id, created_at) values "
                       "('cc-m365', '{ann}', %1)"),
        QStringLiteral("insert into workspace_account_links (workspace_id, account_kind, "
                       "account_id, user_id, created_at) values ('{ws}', 'email', 'cc-mailbox', "
                       "'{ann}', %1)"),
        QStringLiteral("insert into user_preferences (user_id, created_at) values ('{ann}', %1) "
                       "on conflict do nothing"),
    };
    // The calendar_events statement has no %1, and QString::arg would warn about the missing
    // marker, so it is left out there. One arg call replaces every %1, as in the completion row
    // that uses the stamp twice. The ids are filled in afterwards, so nothing in them can be taken
    // for a marker.
    for (QString &row : rows)
        row = filled(row.contains(QLatin1String("%1")) ? row.arg(at) : row, p);
    return rows;
}

// The seeded row of a table, as column and value pairs.
inline QList<QPair<QString, QString>> seededRow(const QString &table, const People &p)
{
    using Row = QList<QPair<QString, QString>>;
    // The workspace row is not made by seedRows; it is the one People already names.
    if (table == QLatin1String("workspaces"))
        return Row{{QStringLiteral("id"), p.shared}};
    // Both columns are needed: the workspace alone would not single out Bob's membership, nor
    // would Bob alone, as he is in both workspaces.
    if (table == QLatin1String("workspace_members"))
        return Row{{QStringLiteral("workspace_id"), p.shared}, {QStringLiteral("user_id"), p.bob}};
    if (table == QLatin1String("user_preferences"))
        return Row{{QStringLiteral("user_id"), p.ann}};
    // The seed statement gives the edge no id, so it is found by the node it starts from.
    if (table == QLatin1String("edges"))
        return Row{{QStringLiteral("from_node"), QStringLiteral("cc-node")}};
    // This matches the seeded day, 2025-03-10; the new row in newRows uses the day after, so this
    // filter does not find it.
    if (table == QLatin1String("workday_capacity"))
        return Row{{QStringLiteral("workspace_id"), p.shared},
                   {QStringLiteral("day"), QStringLiteral("2025-03-10")}};
    if (table == QLatin1String("workspace_account_links"))
        return Row{{QStringLiteral("account_id"), QStringLiteral("cc-mailbox")}};
    // Tables whose seeded row has a fixed id. A table missing both here and above yields an empty
    // id, so a newly declared table has to be added for its cases to aim at a row.
    static const QHash<QString, QString> ids{
        {QStringLiteral("nodes"), QStringLiteral("cc-node")},
        {QStringLiteral("projects"), QStringLiteral("cc-project")},
        {QStringLiteral("areas"), QStringLiteral("cc-area")},
        {QStringLiteral("node_comments"), QStringLiteral("cc-comment")},
        {QStringLiteral("task_completions"), QStringLiteral("cc-done")},
        {QStringLiteral("calendar_accounts"), QStringLiteral("cc-calendar")},
        {QStringLiteral("email_accounts"), QStringLiteral("cc-mailbox")},
        {QStringLiteral("email_messages"), QStringLiteral("cc-mail")},
        {QStringLiteral("meetings"), QStringLiteral("cc-meeting")},
        {QStringLiteral("calendar_events"), QStringLiteral("cc-event")},
        {QStringLiteral("google_connections"), QStringLiteral("cc-google")},
        {QStringLiteral("m365_connections"), QStringLiteral("cc-m365")},
    };
    return Row{{QStringLiteral("id"), ids.value(table)}};
}

// Whether Bob, a member of the shared workspace, reaches the seeded row of the table.
inline bool bobReaches(const QString &table)
{
    // Tables left out answer false. Among them are workday_capacity and workspace_account_links,
    // whose seeded rows lie in the shared workspace but carry Ann's user id.
    static const QStringList ofMembers{
        QStringLiteral("workspaces"), QStringLiteral("nodes"),
        QStringLiteral("edges"),      QStringLiteral("projects"),
        QStringLiteral("areas"),      QStringLiteral("node_comments"),
        QStringLiteral("meetings"),   QStringLiteral("task_completions")};
    return ofMembers.contains(table);
}

// A value of the column's type that no seeded row holds; user columns name Carl, workspace
// columns the other workspace of both.
inline QJsonValue forged(const Case &c, const People &p)
{
    using T = wexo::server::ColumnType;
    // The name is checked before the type, since an id column needs the id of something that
    // exists rather than a made-up text. Bob belongs to this workspace as well, so missing
    // membership cannot be the reason a move there is refused.
    if (c.column == QLatin1String("workspace_id"))
        return p.sharedToo;
    // The suffix test also catches longer names that end in user_id.
    if (c.column.endsWith(QLatin1String("user_id")) || c.column == QLatin1String("owner_id"))
        return p.carl;
    // The values are chosen to differ from the seed rows: true against the seeded false flags, and
    // dates in 2001 against those in 2025. A write that slips through therefore shows as a changed
    // value.
    switch (c.type) {
    case T::Integer:
        return 7;
    case T::Real:
        return 7.5;
    case T::Boolean:
        return true;
    case T::Json:
        return QJsonArray{QStringLiteral("forged")};
    case T::Timestamp:
        return QStringLiteral("2001-02-03T04:05:06.000Z");
    case T::Date:
        return QStringLiteral("2001-02-03");
    case T::Text:
        break;
    }
    // Text columns end up here. With no default label in the switch, a compiler can warn when a
    // new column type is not handled.
    return QStringLiteral("forged");
}

// A new row of each table a client inserts into, and the filter that finds it.
struct NewRow
{
    // Carries only columns the client supplies, so a test can add one forbidden column to it.
    QJsonObject row;
    // The column to filter by. Its value stands in the row itself, except for user_preferences,
    // whose row has no user_id; there the value has to be the id of the user who inserts.
    QString key;
};

// Keyed by table name. The new rows use cc-new or another day so that they stay apart from the
// seeded ones: the new edge, for example, ends in cc-new where the seeded one ends in cc-node. The
// area is given no id and is found by its name instead.
inline QHash<QString, NewRow> newRows(const People &p)
{
    const auto text = [](const char *value) { return QString::fromLatin1(value); };
    return {
        {text("edges"),
         {{{text("workspace_id"), p.shared},
           {text("from_node"), text("cc-node")},
           {text("to_node"), text("cc-new")},
           {text("type"), text("related")}},
          text("to_node")}},
        {text("projects"),
         {{{text("id"), text("cc-new")},
           {text("workspace_id"), p.shared},
           {text("name"), text("N")}},
          text("id")}},
        {text("areas"),
         {{{text("workspace_id"), p.shared}, {text("name"), text("cc-new")}}, text("name")}},
        {text("node_comments"),
         {{{text("id"), text("cc-new")},
           {text("workspace_id"), p.shared},
           {text("node_id"), text("cc-node")},
           {text("content"), text("hi")}},
          text("id")}},
        {text("workday_capacity"),
         {{{text("workspace_id"), p.shared},
           {text("day"), text("2025-03-11")},
           {text("free_minutes"), 5}},
          text("day")}},
        {text("calendar_accounts"),
         {{{text("id"), text("cc-new")}, {text("name"), text("N")}}, text("id")}},
        {text("email_accounts"),
         {{{text("id"), text("cc-new")}, {text("name"), text("N")}}, text("id")}},
        {text("meetings"),
         {{{text("id"), text("cc-new")},
           {text("workspace_id"), p.shared},
           {text("title"), text("M")}},
          text("id")}},
        {text("workspace_account_links"),
         {{{text("workspace_id"), p.shared},
           {text("account_kind"), text("calendar")},
           {text("account_id"), text("cc-new")}},
          text("account_id")}},
        {text("user_preferences"), {{{text("display_name"), text("N")}}, text("user_id")}},
    };
}

// What the program itself sends, which must keep working: whole rows upserted again with the
// ids, workspaces, authors and creation stamps they were made with, by the row's maker or (for
// rows of a workspace) another member.
struct Upsert
{
    const char *name;
    // False means Ann sends it.
    bool byBob;
    QString table;
    QJsonObject row;
    QString target; // the conflict target
    // True overwrites the columns of a row that meets the conflict target.
    bool merge;     // else duplicates are ignored
};

// Each entry works on a row from seedRows, apart from cc-own, which is new. The order and the
// names do not depend on the People passed in, and addProgramWriteRows relies on that. The
// capacity entry meets the seeded day with 5 minutes against 60 and does not merge, so the stored
// 60 should remain. Its row leaves out user_id although the conflict target names it, so that
// column has to be filled in for Ann by the store.
inline QList<Upsert> programWrites(const People &p)
{
    const auto text = [](const char *value) { return QString::fromLatin1(value); };
    // The same instant as the stamp in seedRows, written with Z instead of +00:00. A store that
    // compared the two as text would take an unchanged creation stamp for a changed one.
    const QString made = text("2025-01-01T00:00:00.000Z");
    return {
        {"a node edited by another member",
         true,
         text("nodes"),
         {{text("id"), text("cc-node")},
          {text("workspace_id"), p.shared},
          {text("title"), text("N2")},
          {text("created_at"), made}},
         text("id"),
         true},
        {"a comment edited by another member keeps its author",
         true,
         text("node_comments"),
         {{text("id"), text("cc-comment")},
          {text("workspace_id"), p.shared},
          {text("node_id"), text("cc-node")},
          {text("user_id"), p.ann},
          {text("content"), text("edited")},
          {text("created_at"), made}},
         text("id"),
         true},
        {"a comment of one's own",
         true,
         text("node_comments"),
         {{text("id"), text("cc-own")},
          {text("workspace_id"), p.shared},
          {text("node_id"), text("cc-node")},
          {text("user_id"), p.bob},
          {text("content"), text("mine")}},
         text("id"),
         true},
        {"a project saved again",
         false,
         text("projects"),
         {{text("id"), text("cc-project")},
          {text("workspace_id"), p.shared},
          {text("name"), text("P2")}},
         text("id"),
         true},
        {"an account saved again",
         false,
         text("calendar_accounts"),
         {{text("id"), text("cc-calendar")},
          {text("user_id"), p.ann},
          {text("name"), text("C2")},
          {text("created_at"), made}},
         text("id"),
         true},
        {"an account link changed",
         false,
         text("workspace_account_links"),
         {{text("workspace_id"), p.shared},
          {text("account_kind"), text("email")},
          {text("account_id"), text("cc-mailbox")},
          {text("user_id"), p.ann},
          {text("show_in_inbox"), false}},
         text("workspace_id,account_kind,account_id"),
         true},
        {"the preferences saved",
         false,
         text("user_preferences"),
         {{text("user_id"), p.ann}, {text("display_name"), text("Ann")}},
         text("user_id"),
         true},
        {"a day's capacity written once",
         false,
         text("workday_capacity"),
         {{text("workspace_id"), p.shared},
          {text("day"), text("2025-03-10")},
          {text("free_minutes"), 5}},
         text("workspace_id,user_id,day"),
         false},
    };
}

// What a member changes of a workspace.
inline QJsonObject workspaceEdit()
{
    return {{QStringLiteral("name"), QStringLiteral("Renamed")},
            {QStringLiteral("color"), QStringLiteral("#112233")},
            {QStringLiteral("icon"), QStringLiteral("star")},
            {QStringLiteral("work_start_hour"), 9},
            {QStringLiteral("rail_end_hour"), 20}};
}

// QtTest rows naming a case by its place in cases(): every one, or those a new row may not
// carry (of the tables a client inserts into).
inline void addCaseRows(bool newRowsOnly)
{
    QTest::addColumn<int>("index");
    // Only the table names are looked up in this map, so empty ids will do.
    const QHash<QString, NewRow> inserted = newRows({});
    for (int i = 0; i < cases().size(); ++i) {
        const Case &c = cases().at(i);
        // A Creation column may be given when the row is made, so it is no forbidden column for an
        // insert and counts only among the cases on existing rows.
        if (newRowsOnly && (c.writer == Writer::Creation || !inserted.contains(c.table)))
            continue;
        // The tag reads as table.column, so a failing case names its column.
        QTest::addRow("%s.%s", qPrintable(c.table), qPrintable(c.column)) << i;
    }
}

// Uses the entry's description as the tag and its index as the data. The test body has to call
// programWrites again with the real ids and take the same index.
inline void addProgramWriteRows()
{
    QTest::addColumn<int>("index");
    // Empty ids suffice, since only the names and the number of entries are used.
    const QList<Upsert> writes = programWrites({});
    for (int i = 0; i < writes.size(); ++i)
        QTest::newRow(writes.at(i).name) << i;
}

} // namespace client_column_cases
