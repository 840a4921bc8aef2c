/*
 * Decides which folder a note belongs to, which notes a folder and search show, what a note is
 * linked to and which folder names are allowed. The functions keep no state and work on the lists
 * they are given. Filtering, counting and drop checks go through folderOf, so they agree on where
 * a note without an area belongs.
 */
#include "notes_studio/notes_studio_rules.h"

#include "time/domain_clock.h"

namespace notes_studio_rules {

QString folderOf(const Node &note)
{
    // An empty area names no folder the list could show; the note would be nowhere.
    if (note.area && !note.area->isEmpty())
        return *note.area;
    return generalNotes;
}

// Keeps the order of the input. Without a folder every note passes that test, and an empty search
// passes all; the search ignores case and reads the raw markdown body.
QList<NodePtr> shownNotes(const QList<NodePtr> &allNotes, const FolderKey &folder,
                          const QString &searchText)
{
    const QString query = searchText.toLower();
    QList<NodePtr> shown;
    for (const NodePtr &note : allNotes) {
        if (folder && folderOf(*note) != *folder)
            continue;
        if (!query.isEmpty() && !note->title.toLower().contains(query) &&
            !note->body.value_or(QString()).toLower().contains(query))
            continue;
        shown.append(note);
    }
    return shown;
}

QHash<QString, int> folderCounts(const QList<NodePtr> &allNotes)
{
    // A folder without notes gets no key here, so readers need a default of 0.
    QHash<QString, int> counts;
    for (const NodePtr &note : allNotes)
        ++counts[folderOf(*note)];
    return counts;
}

NodePtr noteTaskOf(const Node &note, const NodeList &nodes, const QList<Edge> &noteEdges)
{
    // A parent that is found wins whatever its kind; an unknown parent id falls through to the
    // links.
    if (note.parentId) {
        if (NodePtr parent = nodes.find(*note.parentId))
            return parent;
    }
    for (const Edge &edge : noteEdges) {
        // Relies on each edge touching this note: the end that is not the note is taken as the
        // other one.
        const QString &other = edge.fromNode == note.id ? edge.toNode : edge.fromNode;
        const NodePtr node = nodes.find(other);
        if (!node)
            continue;
        // A linked plain note is passed over, and the first other node in edge order is returned.
        if (node->isTaskOrGoal() || !node->facets.contains(QStringLiteral("note")))
            return node;
    }
    return nullptr;
}

QHash<QString, QList<Edge>> edgesByNode(const QList<Edge> &edges)
{
    QHash<QString, QList<Edge>> index;
    for (const Edge &edge : edges) {
        index[edge.fromNode].append(edge);
        // An edge from a node to itself is filed once, not twice.
        if (edge.toNode != edge.fromNode)
            index[edge.toNode].append(edge);
    }
    return index;
}

QString cardDate(const QDateTime &updatedAt)
{
    // The day depends on the zone: 23:30 UTC is already the next day one hour east.
    const QDate day = updatedAt.toTimeZone(DomainClock::timeZone()).date();
    return QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year());
}

bool acceptsDrop(const FolderKey &folderKey, const Node &note)
{
    return folderKey && folderOf(note) != *folderKey;
}

FolderNameCheck checkFolderName(const QString &typed, const QStringList &folders,
                                const std::optional<QString> &currentName)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {name, QStringLiteral("notes_studio_name_cannot_empty")};
    // Keeping the current name is allowed although the list contains it. An empty second value
    // means the name is accepted.
    const bool unchanged = currentName && name == *currentName;
    if (!unchanged && folders.contains(name))
        return {name, QStringLiteral("notes_studio_folder_already_exists")};
    return {name, QString()};
}

Node newNote(const QString &id, const QString &title, const FolderKey &folder, const QDateTime &now)
{
    Node note(id, title, QStringLiteral("note"));
    note.facets = {QStringLiteral("note")};
    note.status = QStringLiteral("open");
    note.area = folder ? *folder : generalNotes;
    note.createdAt = now;
    note.updatedAt = now;
    note.touchedAt = now;
    return note;
}

} // namespace notes_studio_rules
