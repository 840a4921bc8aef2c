#pragma once

#include "board/nodes/node_list.h"
#include "translator.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class BoardStore;

// The list settings and board filters the classic list applies, as plain values.
struct ClassicListSettings
{
    QString facet = QStringLiteral("all");
    QSet<QString> projectFilters;
    QString searchQuery;
    QString statusFilter = QStringLiteral("open"); // "open", "due_soon", "starred", "done"
    QString sort = QStringLiteral("score");
    bool ascending = false;
    bool reviewAging = false;

    static ClassicListSettings of(const BoardStore &board);
};

// What the list reads of the board beyond a node itself: its container score (and whether that
// is critical) and the estimate minutes of its open descendant tasks.
struct ClassicListFacts
{
    std::function<std::pair<double, bool>(const Node &node)> score;
    std::function<qint64(const Node &node)> totalEstimate;

    static ClassicListFacts of(const BoardStore &board);
};

// One date group of the list, with its header's values.
struct ClassicListGroup
{
    // "overdue", "today", "tomorrow", "this_week", "later" or "no_date".
    QString key;
    QString label;
    qint64 count = 0;
    // The own estimates, or the open descendants' for nodes without one; 0: no time shown.
    qint64 minutes = 0;
    bool collapsed = false;
    bool overdue = false;
    QList<NodePtr> nodes;
};

// Everything the classic list shows, from the nodes, the settings and "now". The sort is stable
// over the order of the nodes given.
struct ClassicListModel
{
    static const QStringList &groupKeys();

    static ClassicListModel build(const QList<NodePtr> &nodes, const ClassicListSettings &settings,
                                  const ClassicListFacts &reads, const QDateTime &now,
                                  const QSet<QString> &collapsed, bool hintDismissed,
                                  const Translator &texts);

    // The comparison of one sort key before the direction is applied: negative when a comes
    // first in ascending order, 0 when the key cannot tell them apart.
    static int compare(const Node &a, const Node &b, const QString &sort,
                       const ClassicListFacts &reads);

    // Open root tasks and goals created 30 or more days ago, whatever the filters.
    qint64 agingCount = 0;
    QList<NodePtr> visible;
    bool grouped = false;
    // The groups that hold nodes, in their fixed order; empty when not grouped.
    QList<ClassicListGroup> groups;
    // Nothing passes: only the empty state shows.
    bool empty = true;
    bool reviewBanner = false;
    bool hintBanner = false;
};
