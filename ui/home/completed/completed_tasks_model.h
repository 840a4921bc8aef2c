#pragma once

#include "board/nodes/node_list.h"
#include "translator.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The completed-tasks panel without widgets: which nodes a search keeps, how each row labels its
// completion, and what the header, list and footer show.
namespace completed_tasks {

// The nodes whose title, body or folder holds the trimmed query, ignoring case, in their order;
// a blank query keeps them all.
QList<NodePtr> filter(const QList<NodePtr> &nodes, const QString &query);

// "Today, 09:05" and "Yesterday, 23:59" by local calendar day, else "5. Mar 2025" without a
// time. The instant is read in the domain clock's zone.
QString completionLabel(const QDateTime &instant, const Translator &texts);

// What one row shows besides its title.
struct RowParts
{
    QString body; // one plain line, trimmed; empty: no line
    bool holdsOpenWork = false;
    QString kindText;
    QColor kindColour;
    QString area;
    QString completion;

    bool operator==(const RowParts &) const = default;
};

// What the row reads of the state: the open-work test, the translation with a fallback and the
// kinds' colours.
struct RowFacts
{
    std::function<bool(const QString &id)> holdsOpenWork;
    std::function<QString(const QString &key, const QString &fallback)> tr;
    std::function<QColor(const QString &kind)> kindColour;
};

RowParts rowValues(const Node &node, const RowFacts &reads, const Translator &texts);

// The empty list's texts: for a search (the query as typed) or for no completed node at all.
struct EmptyState
{
    bool search = false;
    QString title;
    QString text;
};
EmptyState emptyState(const QString &typedQuery, const Translator &texts);

} // namespace completed_tasks
