/*
 * Builds the board's tables through numbered migrations, then declares them to the schema with the
 * rules a client's write must meet. Links between nodes are not foreign keys: SQL conditions keep
 * them inside one workspace, a check after the parent link keeps the tree free of new loops and
 * within its depth, and a cascade function removes what hangs below a deleted node. The same node
 * columns are declared twice, for the writable table and for the read-only scoring view, whose
 * handle goes back to the caller. Column names, keys and defaults in the declarations must stay in
 * step with the SQL.
 */
#include "catalogue/server_catalogue.h"

#include "api/api_error.h"
#include "sql/database.h"
#include "sql/schema.h"
#include "tree/node_depth.h"

#include <QSqlQuery>

namespace wexo::server {

namespace {

using T = ColumnType;
using D = ColumnDef::Default;

// Names a column of the written row for use inside a condition, so valueOf("nodes", "parent_id")
// gives nodes."parent_id". The names become part of the SQL text rather than bound values, so pass
// only identifiers fixed in code.
QString valueOf(const QString &table, const QString &column)
{
    return table + QStringLiteral(".\"") + column + QLatin1Char('"');
}

// The value names no row of target outside the written row's own workspace. A value naming no
// row at all is kept: a client writes a child and its new parent at the same time, and keeps
// references to rows deleted since.
Reference::Condition inWorkspace(const QString &column, const QString &target)
{
    // The strings are captured by value because the condition is kept in the table's declaration
    // and runs long after this call has returned.
    return [column, target](const Caller &, const QString &table) {
        // A null reference matches no r.id, so it passes as well. The alias r matters when target
        // is the written table itself, as with parent_id: without it the outer row's columns and
        // the searched row's would share one name. For example, a row in workspace w1 whose
        // parent_id names a node of w2 finds that node with a differing workspace_id, so NOT
        // EXISTS is false and the condition fails.
        return SqlFragment{QStringLiteral("NOT EXISTS (SELECT 1 FROM %2 AS r WHERE r.id = %1 AND "
                                          "r.workspace_id <> %3)")
                               .arg(valueOf(table, column), target,
                                    valueOf(table, QStringLiteral("workspace_id"))),
                           {}};
    };
}

// Gives each listed column a reference of its own, so every link is judged separately and one good
// link cannot cover for a bad one.
void referNodes(TableDef &table, std::initializer_list<const char *> columns)
{
    for (const char *name : columns) {
        const QString column = QString::fromLatin1(name);
        table.reference({column}, inWorkspace(column, QStringLiteral("nodes")));
    }
}

// The columns of a node row, shared by the table and the scoring view.
void addNodeColumns(TableDef &table)
{
    // Unlike projects, areas and comments, a node's id is declared without a generated default.
    // The key, the access rule and the write checks are left to the caller, because the table and
    // the view differ in them.
    table.column(QStringLiteral("id"), T::Text);
    for (const char *name : {"workspace_id",
                             "title",
                             "body",
                             "kind",
                             "status",
                             "deadline_time",
                             "lane_override",
                             "parent_id",
                             "group_id",
                             "goal_id",
                             "project_id",
                             "project",
                             "area",
                             "area_id",
                             "meeting_id",
                             "recurrence_freq",
                             "recurrence_anchor",
                             "series_id",
                             "file_path",
                             "file_name",
                             "file_mime",
                             "goal_mode",
                             "goal_unit"})
        table.column(QString::fromLatin1(name), T::Text);
    for (const char *name : {"stars", "defer_count", "estimate_min", "reminder_days",
                             "recurrence_interval", "file_size"})
        table.column(QString::fromLatin1(name), T::Integer);
    for (const char *name : {"sort_order", "goal_current", "goal_target"})
        table.column(QString::fromLatin1(name), T::Real);
    for (const char *name : {"hold", "hard_start"})
        table.column(QString::fromLatin1(name), T::Boolean);
    // defer_date and due_date are timestamps here despite their names; only the three columns
    // declared last are plain dates. In SQL they are all TEXT, so this declaration is the only
    // place that tells the two apart.
    for (const char *name :
         {"defer_date", "due_date", "deadline", "completed_at", "updated_at", "touched_at"})
        table.column(QString::fromLatin1(name), T::Timestamp);
    // The table requires created_at but has no SQL default for it, so the default is declared
    // here.
    table.column(QStringLiteral("created_at"), T::Timestamp, D::Now);
    for (const char *name : {"recurrence_until", "goal_start", "goal_end"})
        table.column(QString::fromLatin1(name), T::Date);
    // The board's order, so a page is read along nodes_board_order rather than sorted.
    table.notNull({QStringLiteral("sort_order"), QStringLiteral("created_at")});
}

// Deleting a node takes its whole subtree along, with the relations and comments of every node
// that goes. The walk stays in the row's workspace and visits each node once, so parent links
// that loop end it too.
void removeNodeSubtree(Database &db, const QVariantList &key)
{
    // The workspace is read from the node itself, so this has to run while the row still exists.
    // With no such row there is nothing to walk and the function returns without deleting.
    const QVariant workspace =
        db.scalar(QStringLiteral("SELECT workspace_id FROM nodes WHERE id = ?"), key);
    if (!workspace.isValid())
        return;
    // UNION rather than UNION ALL drops an id that was already found, and that is what ends the
    // walk on looping parent links. For a node A with child B and grandchild C it yields A, B and
    // C.
    const QString subtree =
        QStringLiteral("WITH RECURSIVE subtree(id) AS (SELECT ? UNION SELECT n.id FROM nodes AS n "
                       "JOIN subtree AS s ON n.parent_id = s.id WHERE n.workspace_id = ?) ");
    // The placeholders are filled in order, so the two values of the recursive part come before
    // those of the statement appended to it.
    const QVariantList binds{key.value(0), workspace};
    // Edges and comments go before the nodes, because every statement walks the tree again through
    // nodes.parent_id. Once the nodes were gone the walk would find only the starting id, and the
    // relations and comments of its descendants would stay behind. An edge goes if either of its
    // ends lies in the subtree.
    db.exec(subtree + QStringLiteral("DELETE FROM edges WHERE workspace_id = ? AND (from_node IN "
                                     "(SELECT id FROM subtree) OR to_node IN (SELECT id FROM "
                                     "subtree))"),
            binds + QVariantList{workspace});
    db.exec(subtree + QStringLiteral("DELETE FROM node_comments WHERE workspace_id = ? AND "
                                     "node_id IN (SELECT id FROM subtree)"),
            binds + QVariantList{workspace});
    // The node itself is spared by id <> ?, so of A, B and C only B and C are deleted here and the
    // row that set off the cascade is left to the caller.
    db.exec(subtree + QStringLiteral("DELETE FROM nodes WHERE workspace_id = ? AND id <> ? AND id "
                                     "IN (SELECT id FROM subtree)"),
            binds + QVariantList{workspace, key.value(0)});
}

// A node's parent chain must end at a root within the depth bound: a loop hides every node on
// it and below it from a board, and a chain past the bound costs every reader of the board.
// Both walks are bounded, so a loop already stored above the new parent ends them too.
void refuseLoopsAndDepth(Database &db, const QVariantList &key)
{
    // The check reads the parent link from the table rather than from the request, so it judges
    // the row as stored and has to run after the write. Throwing is how it refuses.
    const QVariant id = key.value(0);
    QVariant parent, workspace;
    {
        // The inner braces end this query before the tree walks start.
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT parent_id, workspace_id FROM nodes WHERE id = ?"), {id});
        // A root has no chain above it. Its subtree needs no measuring either, since a parent that
        // names no row was already counted as one level when its children were written.
        if (!q.next() || q.value(0).isNull())
            return;
        parent = q.value(0);
        workspace = q.value(1);
    }
    const auto refuse = [](const QString &message, const QString &hint) {
        return ApiError::rest(400, QStringLiteral("23514"), message, {}, hint);
    };
    const qint64 bound = node_depth::maxDepth;
    // The walk starts at the new parent with depth 1 and climbs one link at a time, so max(depth)
    // is the number of levels above the node: 1 under a root, 2 under a root's child. A parent
    // that names no row counts as one level and ends the walk. It also stops on reaching the node
    // itself, which the second column reports, or at depth bound + 1, which is enough to know that
    // the bound is passed.
    QSqlQuery up = db.exec(
        QStringLiteral("WITH RECURSIVE up(id, depth) AS (SELECT ?, 1 UNION ALL SELECT n.parent_id, "
                       "up.depth + 1 FROM nodes AS n JOIN up ON n.id = up.id WHERE n.workspace_id "
                       "= ? AND n.parent_id IS NOT NULL AND up.id <> ? AND up.depth <= ?) "
                       "SELECT max(depth), max(id = ?) FROM up"),
        {parent, workspace, id, bound, id});
    up.next();
    // With A below B, moving B below A walks from A to B and meets the written node, so the write
    // would close a loop. This comes before the depth test because such a write must be refused
    // however short the loop is.
    if (up.value(1).toLongLong() == 1)
        throw refuse(QStringLiteral("parent_id of table \"nodes\" would make the node its own "
                                    "ancestor"),
                     QStringLiteral("A node cannot be placed below itself or below one of its "
                                    "own subnodes."));
    const qint64 above = up.value(0).toLongLong();
    // The first walk stopped at bound + 1 for one of two reasons: a chain that is really too long,
    // or a loop further up that it kept circling. Only the first is this write's doing, so the two
    // have to be told apart before refusing.
    if (above > bound) {
        // A loop already stored above the new parent, which readers cut: this write closes
        // none. Past the bound the walk is inside such a loop, if there is one.
        const QVariant inside = db.scalar(
            QStringLiteral("WITH RECURSIVE up(id, depth) AS (SELECT ?, 1 UNION ALL SELECT "
                           "n.parent_id, up.depth + 1 FROM nodes AS n JOIN up ON n.id = up.id "
                           "WHERE n.workspace_id = ? AND n.parent_id IS NOT NULL AND up.depth <= "
                           "?) SELECT id FROM up WHERE depth = ?"),
            {parent, workspace, bound, bound + 1});
        // Climbs from the node where the walk stopped and asks whether it comes back to that same
        // node. If it does, the node lies on a stored loop, and the write is accepted without
        // measuring the subtree, since no true depth exists there. If it does not, above stays
        // past the bound and the last test refuses the write.
        if (inside.isValid() &&
            db.scalar(QStringLiteral("WITH RECURSIVE up(id, depth) AS (SELECT n.parent_id, 1 "
                                     "FROM nodes AS n WHERE n.id = ? AND n.workspace_id = ? "
                                     "UNION ALL SELECT n.parent_id, up.depth + 1 FROM nodes AS n "
                                     "JOIN up ON n.id = up.id WHERE n.workspace_id = ? AND "
                                     "up.id <> ? AND up.depth <= ?) SELECT 1 FROM up WHERE id = ?"),
                      {inside, workspace, workspace, inside, bound, inside})
                .isValid())
            return;
    }
    qint64 below = 0;
    // If the levels above already pass the bound, the write is refused whatever lies below, so the
    // subtree is not walked.
    if (above <= bound) {
        // Even a newly inserted node may have a subtree, because children can be stored before
        // their parent. The walk stops one level past what still fits. Were the bound 10 and above
        // 8, it would go down at most 3 levels: finding 2 gives 10 and passes, finding 3 gives 11
        // and is refused.
        QSqlQuery down = db.exec(
            QStringLiteral("WITH RECURSIVE down(id, depth) AS (SELECT ?, 0 UNION ALL SELECT n.id, "
                           "down.depth + 1 FROM nodes AS n JOIN down ON n.parent_id = down.id "
                           "WHERE n.workspace_id = ? AND down.depth < ?) SELECT max(depth) FROM "
                           "down"),
            {id, workspace, bound + 1 - above});
        down.next();
        below = down.value(0).toLongLong();
    }
    // The deepest descendant decides, not the moved node: a node that fits by itself is still
    // refused if its subtree would reach past the bound.
    if (above + below > bound)
        throw refuse(QStringLiteral("parent_id of table \"nodes\" would place a node more than "
                                    "%1 levels below its root")
                         .arg(bound),
                     QStringLiteral("Nodes nest at most %1 levels deep.").arg(bound));
}

} // namespace

// The board's data: nodes, their relations, projects, note folders, comments, completions
// and the per-day free capacity. Everything hangs off a workspace and goes with it.
std::shared_ptr<NodeScoreView> addBoardSchema(Schema &schema,
                                              std::shared_ptr<ScoredBoards> scoredBoards)
{
    // This piece is spliced into the CREATE TABLE statements of several migrations. It opens with
    // a space and closes with a comma, so it can follow another column or the opening bracket, but
    // a further column must come after it.
    const QString workspaceRef =
        QStringLiteral(" workspace_id TEXT NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,");
    // parent_id, group_id, goal_id, project_id and the node ids of edges and comments carry no
    // foreign key, so the database accepts ids of rows that do not exist yet or no longer do.
    // Deleting a node therefore does not reach its edges and comments by itself; removeNodeSubtree
    // does that. task_completions keeps its own estimate, project and deadline, and that function
    // leaves it alone, so the record of finished work outlives the node.
    schema.addMigration(Migration{
        10,
        QStringLiteral("board"),
        {QStringLiteral("CREATE TABLE nodes ("
                        " id TEXT PRIMARY KEY,") +
             workspaceRef +
             QStringLiteral(
                 " title TEXT NOT NULL DEFAULT '', body TEXT,"
                 " kind TEXT NOT NULL DEFAULT 'task', status TEXT DEFAULT 'open',"
                 " stars BIGINT NOT NULL DEFAULT 0, defer_count BIGINT NOT NULL DEFAULT 0,"
                 " defer_date TEXT, due_date TEXT, deadline TEXT, deadline_time TEXT,"
                 " estimate_min BIGINT, lane_override TEXT,"
                 " hold BOOLEAN NOT NULL DEFAULT FALSE,"
                 " hard_start BOOLEAN NOT NULL DEFAULT FALSE,"
                 " parent_id TEXT, group_id TEXT, goal_id TEXT, reminder_days BIGINT,"
                 " project_id TEXT, project TEXT, area TEXT, area_id TEXT, meeting_id TEXT,"
                 " recurrence_freq TEXT, recurrence_interval BIGINT NOT NULL DEFAULT 1,"
                 " recurrence_anchor TEXT NOT NULL DEFAULT 'due_date',"
                 " recurrence_until TEXT, series_id TEXT,"
                 " sort_order DOUBLE PRECISION NOT NULL DEFAULT 0,"
                 " completed_at TEXT, created_at TEXT NOT NULL, updated_at TEXT,"
                 " touched_at TEXT, file_path TEXT, file_name TEXT, file_mime TEXT,"
                 " file_size BIGINT, goal_start TEXT, goal_end TEXT, goal_mode TEXT,"
                 " goal_current DOUBLE PRECISION, goal_target DOUBLE PRECISION,"
                 " goal_unit TEXT)"),
         QStringLiteral(
             "CREATE INDEX nodes_workspace ON nodes(workspace_id, sort_order, created_at)"),
         QStringLiteral("CREATE INDEX nodes_parent ON nodes(parent_id)"),
         QStringLiteral("CREATE TABLE edges (") + workspaceRef +
             QStringLiteral(" from_node TEXT NOT NULL, to_node TEXT NOT NULL,"
                            " type TEXT NOT NULL DEFAULT 'blocks', created_at TEXT NOT NULL,"
                            " PRIMARY KEY (workspace_id, from_node, to_node))"),
         QStringLiteral("CREATE TABLE projects (id TEXT PRIMARY KEY,") + workspaceRef +
             QStringLiteral(" name TEXT NOT NULL, color TEXT DEFAULT '#0284C7', icon TEXT,"
                            " description TEXT, created_at TEXT NOT NULL, updated_at TEXT)"),
         QStringLiteral("CREATE INDEX projects_workspace ON projects(workspace_id)"),
         QStringLiteral("CREATE TABLE areas (id TEXT PRIMARY KEY,") + workspaceRef +
             QStringLiteral(" name TEXT NOT NULL, created_at TEXT NOT NULL,"
                            " UNIQUE (workspace_id, name))"),
         QStringLiteral("CREATE TABLE node_comments (id TEXT PRIMARY KEY,") + workspaceRef +
             QStringLiteral(" node_id TEXT NOT NULL, user_id TEXT, author_name TEXT,"
                            " content TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL,"
                            " updated_at TEXT)"),
         QStringLiteral(
             "CREATE INDEX node_comments_workspace ON node_comments(workspace_id, created_at)"),
         QStringLiteral("CREATE TABLE task_completions (id TEXT PRIMARY KEY,") + workspaceRef +
             QStringLiteral(" node_id TEXT NOT NULL, completed_at TEXT NOT NULL,"
                            " created_at TEXT, estimate_min BIGINT,"
                            " is_root BOOLEAN NOT NULL DEFAULT FALSE, project_id TEXT,"
                            " deadline TEXT)"),
         QStringLiteral("CREATE INDEX task_completions_workspace ON task_completions(workspace_id, "
                        "completed_at)"),
         QStringLiteral("CREATE INDEX task_completions_node ON task_completions(node_id)"),
         QStringLiteral("CREATE TABLE workday_capacity (") + workspaceRef +
             QStringLiteral(" user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
                            " day TEXT NOT NULL, free_minutes BIGINT, created_at TEXT NOT NULL,"
                            " PRIMARY KEY (workspace_id, user_id, day))")}});

    // Two items may be related in more than one way; each type is a row of its own.
    schema.addMigration(Migration{
        22,
        QStringLiteral("typed edges"),
        {QStringLiteral("CREATE TABLE edges_typed (") + workspaceRef +
             QStringLiteral(" from_node TEXT NOT NULL, to_node TEXT NOT NULL,"
                            " type TEXT NOT NULL DEFAULT 'blocks', created_at TEXT NOT NULL,"
                            " PRIMARY KEY (workspace_id, from_node, to_node, type))"),
         QStringLiteral("INSERT INTO edges_typed (workspace_id, from_node, to_node, type, "
                        "created_at) SELECT workspace_id, from_node, to_node, type, created_at "
                        "FROM edges"),
         QStringLiteral("DROP TABLE edges"),
         QStringLiteral("ALTER TABLE edges_typed RENAME TO edges")}});

    // The whole numbers the program turns into things drawn or counted hold what the program
    // itself sets: at most three stars, an interval of 1 to 99, a reminder of up to a week
    // ahead, no negative effort and postponements counted up to 10,000. Rows written before
    // are brought into range; SQLite adds a constraint only by building the table anew.
    const QString nodeColumns = QStringLiteral(
        "id, workspace_id, title, body, kind, status, stars, defer_count, defer_date, due_date,"
        " deadline, deadline_time, estimate_min, lane_override, hold, hard_start, parent_id,"
        " group_id, goal_id, reminder_days, project_id, project, area, area_id, meeting_id,"
        " recurrence_freq, recurrence_interval, recurrence_anchor, recurrence_until, series_id,"
        " sort_order, completed_at, created_at, updated_at, touched_at, file_path, file_name,"
        " file_mime, file_size, goal_start, goal_end, goal_mode, goal_current, goal_target,"
        " goal_unit");
    // The order of the statements matters. The values are clamped first, since one row outside a
    // range would fail its CHECK and stop the copy: stars of 7 become MIN(MAX(7, 0), 3) = 3, an
    // interval of 0 becomes 1. A null reminder or estimate stays null, and a CHECK lets null pass.
    // The copy names its columns, and one left out would be lost with the old table. Dropping that
    // table also drops its indexes, so both are made again. Columns that later migrations add do
    // not belong in this list.
    schema.addMigration(Migration{
        36,
        QStringLiteral("bounded node counts"),
        {QStringLiteral("UPDATE nodes SET stars = MIN(MAX(stars, 0), 3),"
                        " defer_count = MIN(MAX(defer_count, 0), 10000),"
                        " recurrence_interval = MIN(MAX(recurrence_interval, 1), 99),"
                        " reminder_days = MIN(MAX(reminder_days, 0), 7),"
                        " estimate_min = MAX(estimate_min, 0)"),
         QStringLiteral("CREATE TABLE nodes_bounded ("
                        " id TEXT PRIMARY KEY,") +
             workspaceRef +
             QStringLiteral(
                 " title TEXT NOT NULL DEFAULT '', body TEXT,"
                 " kind TEXT NOT NULL DEFAULT 'task', status TEXT DEFAULT 'open',"
                 " stars BIGINT NOT NULL DEFAULT 0"
                 " CONSTRAINT nodes_stars_range CHECK (stars BETWEEN 0 AND 3),"
                 " defer_count BIGINT NOT NULL DEFAULT 0"
                 " CONSTRAINT nodes_defer_count_range CHECK (defer_count BETWEEN 0 AND 10000),"
                 " defer_date TEXT, due_date TEXT, deadline TEXT, deadline_time TEXT,"
                 " estimate_min BIGINT CONSTRAINT nodes_estimate_min_range CHECK (estimate_min >= "
                 "0),"
                 " lane_override TEXT,"
                 " hold BOOLEAN NOT NULL DEFAULT FALSE,"
                 " hard_start BOOLEAN NOT NULL DEFAULT FALSE,"
                 " parent_id TEXT, group_id TEXT, goal_id TEXT,"
                 " reminder_days BIGINT"
                 " CONSTRAINT nodes_reminder_days_range CHECK (reminder_days BETWEEN 0 AND 7),"
                 " project_id TEXT, project TEXT, area TEXT, area_id TEXT, meeting_id TEXT,"
                 " recurrence_freq TEXT, recurrence_interval BIGINT NOT NULL DEFAULT 1"
                 " CONSTRAINT nodes_recurrence_interval_range"
                 " CHECK (recurrence_interval BETWEEN 1 AND 99),"
                 " recurrence_anchor TEXT NOT NULL DEFAULT 'due_date',"
                 " recurrence_until TEXT, series_id TEXT,"
                 " sort_order DOUBLE PRECISION NOT NULL DEFAULT 0,"
                 " completed_at TEXT, created_at TEXT NOT NULL, updated_at TEXT,"
                 " touched_at TEXT, file_path TEXT, file_name TEXT, file_mime TEXT,"
                 " file_size BIGINT, goal_start TEXT, goal_end TEXT, goal_mode TEXT,"
                 " goal_current DOUBLE PRECISION, goal_target DOUBLE PRECISION,"
                 " goal_unit TEXT)"),
         QStringLiteral("INSERT INTO nodes_bounded (%1) SELECT %1 FROM nodes").arg(nodeColumns),
         QStringLiteral("DROP TABLE nodes"),
         QStringLiteral("ALTER TABLE nodes_bounded RENAME TO nodes"),
         QStringLiteral(
             "CREATE INDEX nodes_workspace ON nodes(workspace_id, sort_order, created_at)"),
         QStringLiteral("CREATE INDEX nodes_parent ON nodes(parent_id)")}});

    // The board's whole order in one index: a page of the board, and the board read whole,
    // walk it instead of sorting every row of the workspace before the ones they skip.
    schema.addMigration(Migration{
        42,
        QStringLiteral("board order index"),
        {QStringLiteral("CREATE INDEX nodes_board_order ON nodes(workspace_id, sort_order, "
                        "created_at, id)"),
         QStringLiteral("DROP INDEX nodes_workspace")}});

    // The rows written since a read, which the board reads after a completion: found by their
    // stamp instead of walking every node of the workspace.
    schema.addMigration(Migration{43,
                                  QStringLiteral("node stamp index"),
                                  {QStringLiteral("CREATE INDEX nodes_updated ON "
                                                  "nodes(workspace_id, updated_at)")}});

    TableDef nodes(QStringLiteral("nodes"));
    addNodeColumns(nodes);
    // The table's declaration ties the tree rules to the data: this function handles what a delete
    // leaves below a node, the references below limit where a link may point, and the check on
    // parent_id guards the shape of the tree.
    nodes.cascade(removeNodeSubtree);
    referNodes(nodes, {"parent_id", "group_id", "goal_id"});
    // Only parent_id builds the tree, so group_id and goal_id get the workspace condition but no
    // walk for loops or depth.
    nodes.checkWrites({QStringLiteral("parent_id")}, refuseLoopsAndDepth);
    // A project or area deleted later leaves its id on the node, and that node can still be
    // written, because an id naming no row meets the condition.
    nodes.reference({QStringLiteral("project_id")},
                    inWorkspace(QStringLiteral("project_id"), QStringLiteral("projects")));
    nodes.reference({QStringLiteral("area_id")},
                    inWorkspace(QStringLiteral("area_id"), QStringLiteral("areas")));
    // Neither another workspace's meeting nor another user's calendar event, which a task
    // made from an event names.
    const Reference::Condition meeting =
        inWorkspace(QStringLiteral("meeting_id"), QStringLiteral("meetings"));
    // Two tests must both hold, since the id may come from either table: an id found as a meeting
    // of another workspace fails the first, one found as another user's event fails the second. An
    // id found in neither table passes.
    nodes.reference(
        {QStringLiteral("meeting_id")}, [meeting](const Caller &caller, const QString &table) {
            SqlFragment either = meeting(caller, table);
            // The workspace condition goes in as %1 with brackets around the whole, so the result
            // stays one unit when it is combined with other SQL.
            either.sql = QStringLiteral("(%1 AND NOT EXISTS (SELECT 1 FROM calendar_events AS e "
                                        "WHERE e.id = %2 AND e.user_id <> ?))")
                             .arg(either.sql, valueOf(table, QStringLiteral("meeting_id")));
            // The workspace condition binds nothing, so the caller's id is the only value and
            // belongs to the single placeholder in the event test. Should that condition ever gain
            // values of its own, they must stay ahead of this one, as its text comes first.
            either.binds.append(caller.userId);
            return either;
        });
    schema.addTable(nodes.primaryKey({QStringLiteral("id")})
                        .access(RowAccess::members(QStringLiteral("workspace_id"))));

    // This second declaration offers the same rows for reading only, so it needs no references,
    // cascade or write check. Its query returns just the stored columns of nodes; the score
    // columns come from addNodeScoreColumns, not from SQL. Because the query is SELECT *, a column
    // added to nodes reaches it without a change here, though addNodeColumns must still name it.
    TableDef scores(QStringLiteral("node_scores"));
    addNodeColumns(scores);
    // scoredBoards is moved into the call and must not be used after this line.
    std::shared_ptr<NodeScoreView> view = addNodeScoreColumns(scores, std::move(scoredBoards));
    schema.addTable(
        scores.primaryKey({QStringLiteral("id")})
            .view(QStringLiteral("SELECT * FROM nodes"))
            .access(RowAccess::members(QStringLiteral("workspace_id"), RowAccess::Select)));

    TableDef edges(QStringLiteral("edges"));
    // Both ends are checked on their own against the edge's workspace_id, so a relation cannot
    // join nodes of two workspaces, while an end that names no row is accepted.
    referNodes(edges, {"from_node", "to_node"});
    // The key has to list the same four columns as the table made by migration 22. Since type is
    // part of it, the same pair may be linked once as 'blocks' and again under another type, but
    // not twice under one. The constant default repeats the SQL default, so change the two
    // together.
    schema.addTable(edges.column(QStringLiteral("workspace_id"), T::Text)
                        .column(QStringLiteral("from_node"), T::Text)
                        .column(QStringLiteral("to_node"), T::Text)
                        .column(QStringLiteral("type"), T::Text)
                        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
                        .constantDefault(QStringLiteral("type"), QStringLiteral("blocks"))
                        .primaryKey({QStringLiteral("workspace_id"), QStringLiteral("from_node"),
                                     QStringLiteral("to_node"), QStringLiteral("type")})
                        .access(RowAccess::members(QStringLiteral("workspace_id"))));

    // color is declared without a default, as the SQL column brings its own. name has none on
    // either side and may not be null, so an insert has to give one.
    schema.addTable(TableDef(QStringLiteral("projects"))
                        .column(QStringLiteral("id"), T::Text, D::Uuid)
                        .column(QStringLiteral("workspace_id"), T::Text)
                        .column(QStringLiteral("name"), T::Text)
                        .column(QStringLiteral("color"), T::Text)
                        .column(QStringLiteral("icon"), T::Text)
                        .column(QStringLiteral("description"), T::Text)
                        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
                        .column(QStringLiteral("updated_at"), T::Timestamp)
                        .primaryKey({QStringLiteral("id")})
                        .access(RowAccess::members(QStringLiteral("workspace_id"))));

    // The unique pair mirrors the table's constraint: two workspaces may each have an area of the
    // same name, one workspace may not have it twice.
    schema.addTable(TableDef(QStringLiteral("areas"))
                        .column(QStringLiteral("id"), T::Text, D::Uuid)
                        .column(QStringLiteral("workspace_id"), T::Text)
                        .column(QStringLiteral("name"), T::Text)
                        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
                        .primaryKey({QStringLiteral("id")})
                        .unique({QStringLiteral("workspace_id"), QStringLiteral("name")})
                        .access(RowAccess::members(QStringLiteral("workspace_id"))));

    TableDef comments(QStringLiteral("node_comments"));
    // node_id is held to the comment's workspace in the same way, and a comment whose node does
    // not exist yet is accepted.
    referNodes(comments, {"node_id"});
    // user_id defaults to the caller but is no foreign key, so deleting the user leaves the
    // comment in place, with author_name as stored text beside it.
    schema.addTable(comments.column(QStringLiteral("id"), T::Text, D::Uuid)
                        .column(QStringLiteral("workspace_id"), T::Text)
                        .column(QStringLiteral("node_id"), T::Text)
                        .column(QStringLiteral("user_id"), T::Text, D::Caller)
                        .column(QStringLiteral("author_name"), T::Text)
                        .column(QStringLiteral("content"), T::Text)
                        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
                        .column(QStringLiteral("updated_at"), T::Timestamp)
                        .primaryKey({QStringLiteral("id")})
                        .access(RowAccess::members(QStringLiteral("workspace_id"))));

    // Written only by the completion procedures.
    schema.addTable(
        TableDef(QStringLiteral("task_completions"))
            .column(QStringLiteral("id"), T::Text)
            .column(QStringLiteral("workspace_id"), T::Text)
            .column(QStringLiteral("node_id"), T::Text)
            .column(QStringLiteral("completed_at"), T::Timestamp)
            .column(QStringLiteral("created_at"), T::Timestamp)
            .column(QStringLiteral("estimate_min"), T::Integer)
            .column(QStringLiteral("is_root"), T::Boolean)
            .column(QStringLiteral("project_id"), T::Text)
            .column(QStringLiteral("deadline"), T::Timestamp)
            .primaryKey({QStringLiteral("id")})
            .access(RowAccess::members(QStringLiteral("workspace_id"), RowAccess::Select)));

    // The key allows one row for each user and day in a workspace, so a second value for the same
    // day has to replace the first. The access rule takes user_id as well as workspace_id, unlike
    // the other tables here, because these rows belong to one person rather than to the whole
    // workspace. free_minutes may be null, which stays distinct from 0.
    schema.addTable(TableDef(QStringLiteral("workday_capacity"))
                        .column(QStringLiteral("workspace_id"), T::Text)
                        .column(QStringLiteral("user_id"), T::Text, D::Caller)
                        .column(QStringLiteral("day"), T::Date)
                        .column(QStringLiteral("free_minutes"), T::Integer)
                        .column(QStringLiteral("created_at"), T::Timestamp, D::Now)
                        .primaryKey({QStringLiteral("workspace_id"), QStringLiteral("user_id"),
                                     QStringLiteral("day")})
                        .access(RowAccess::ownerInMemberWorkspace(QStringLiteral("workspace_id"),
                                                                  QStringLiteral("user_id"))));
    // The handle made with the score columns is shared with the caller, since nothing else here
    // hands it out.
    return view;
}

} // namespace wexo::server
