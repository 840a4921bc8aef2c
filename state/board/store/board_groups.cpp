// Board groups: the titles of the group cards, and moving a node into a group or to another
// place in its group by renumbering the group's order.
#include "board/store/projects_store.h"

#include "board/store/board_store.h"
#include "board/store/node_write_rules.h"
#include "settings/store/settings_store.h"

#include "board/writes/pending_node_edits.h"
#include "preferences/preferences.h"
#include "records/node.h"
#include "time/domain_clock.h"

#include <QPointer>

#include <algorithm>

namespace {

// Keeps the group titles in a map that is mirrored into the device preferences, and rebuilds a
// group's order when a node is moved. A move collects the siblings in the target group, places the
// node among them, gives each its index as sort order and installs the new list before anything is
// written. The members are then written one after another, with the store's own life checked after
// each wait.
const QString kTitlePrefix = QStringLiteral("group_title_");

// Equal sort orders fall back to the creation time; the stable sort below leaves nodes equal in
// both in board order.
bool inGroupOrder(const NodePtr &a, const NodePtr &b)
{
    if (a->sortOrder != b->sortOrder)
        return a->sortOrder < b->sortOrder;
    return a->createdAt < b->createdAt;
}

} // namespace

QString ProjectsStore::getGroupTitle(const QString &groupId) const
{
    const auto found = _groupTitles.constFind(groupId);
    if (found == _groupTitles.cend())
        return _parts->boardSettings().tr(QStringLiteral("app_state_group_card"));
    // The built-in groups speak the user's language until they are given a title of their own.
    if (groupId == QLatin1String("group-security") &&
        *found == QLatin1String("Security & BSI Auditing"))
        return _parts->boardSettings().tr(QStringLiteral("group_security"));
    if (groupId == QLatin1String("group-compliance") &&
        *found == QLatin1String("Compliance & GoBD"))
        return _parts->boardSettings().tr(QStringLiteral("group_compliance"));
    return *found;
}

void ProjectsStore::setGroupTitle(const QString &groupId, const QString &title)
{
    QMap<QString, QString> titles = _groupTitles;
    titles.insert(groupId, title);
    _groupTitles = titles;
    _saveGroupTitleToPrefs(groupId, title);
    _noteChange(StateAspect::Groups);
    _parts->boardSettings().saveThemePreferences();
}

void ProjectsStore::_loadGroupTitles()
{
    Preferences *prefs = _parts->boardPrefsOrNull();
    if (!prefs)
        return;
    QMap<QString, QString> titles = _groupTitles;
    for (const QString &key : prefs->keys()) {
        if (!key.startsWith(kTitlePrefix))
            continue;
        // The group id is what follows the prefix: group_title_abc gives abc. A missing or empty
        // value is skipped, so a title already held for that id stays.
        const std::optional<QString> title = prefs->getString(key);
        if (title && !title->isEmpty())
            titles.insert(key.mid(kTitlePrefix.size()), *title);
    }
    _groupTitles = titles;
    _noteChange(StateAspect::Groups);
}

// Loaded titles replace those held under the same id, and the others stay. Unlike setGroupTitle,
// this raises no change notice.
void ProjectsStore::mergeGroupTitles(const QList<QPair<QString, QString>> &loaded)
{
    QMap<QString, QString> titles = _groupTitles;
    for (const auto &[groupId, title] : loaded) {
        titles.insert(groupId, title);
        _saveGroupTitleToPrefs(groupId, title);
    }
    _groupTitles = titles;
}

QCoro::Task<> ProjectsStore::moveNodeToGroup(QString nodeId, std::optional<QString> groupId,
                                             std::optional<int> insertIndex)
{
    _board->history().saveSnapshot(true);
    const NodePtr moving = _board->nodes().find(nodeId);
    if (!moving)
        co_return;
    // Without an index, a move within the same group takes the other branch and ends up last. No
    // group id stands for the siblings that have no group.
    const bool reorder = moving->groupId == groupId && insertIndex;
    const QDateTime now = DomainClock::now();

    QList<NodePtr> group;
    // A reorder keeps the node in the list so that its old position can be found; otherwise it is
    // left out, since a changed copy is inserted later.
    for (const NodePtr &node : _board->nodes())
        if (node->parentId == moving->parentId && node->groupId == groupId &&
            (reorder || node->id != nodeId))
            group.append(node);
    std::stable_sort(group.begin(), group.end(), inGroupOrder);

    if (reorder) {
        const qsizetype from = std::find(group.cbegin(), group.cend(), moving) - group.cbegin();
        if (from >= group.size())
            co_return;
        group.removeAt(from);
        // The index counts places with the node still in the list, so a move down loses one once
        // it is removed. In A B C D, moving A to 3 inserts at 2 and gives B C A D; moving D to 1
        // stays 1 and gives A D B C.
        const qsizetype to = std::clamp<qsizetype>(
            from < *insertIndex ? *insertIndex - 1 : *insertIndex, 0, group.size());
        group.insert(to, moving);
    } else {
        // Leaving a group needs the unset flag: an empty groupId alone means no change, as in the
        // renumbering below.
        NodeChanges changes{.groupId = groupId, .updatedAt = now, .unsetGroupId = !groupId};
        const NodePtr moved = std::make_shared<const Node>(moving->copyWith(changes));
        const qsizetype to =
            insertIndex ? std::clamp<qsizetype>(*insertIndex, 0, group.size()) : group.size();
        group.insert(to, moved);
    }

    QList<NodePtr> items = _board->nodes().items();
    for (qsizetype i = 0; i < group.size(); ++i) {
        group[i] = std::make_shared<const Node>(
            group[i]->copyWith(NodeChanges{.sortOrder = static_cast<double>(i), .updatedAt = now}));
        // The lookup holds because the group was built from this same list and nothing has been
        // awaited since.
        items[_board->nodes().indexOf(group[i]->id)] = group[i];
        // The renumbered copy carries any edit still waiting; the wait would write an older one.
        _parts->cancelPendingEdit(group[i]->id);
    }
    // The setter points selection and zoom at the new version of the moved node.
    _parts->setNodes(NodeList(items));
    _noteChange(state_aspects::board);

    if (_parts->boardScope().workspaceId().isEmpty())
        co_return;
    const QString context = reorder ? QStringLiteral("saving reordered node in Supabase")
                                    : QStringLiteral("updating moved node in Supabase");
    QPointer<ProjectsStore> self(this);
    for (const NodePtr &member : std::as_const(group)) {
        const Result<void> written = co_await _parts->writeNode(
            node_write_rules::inWorkspace(*member, _parts->boardScope().workspaceId()));
        if (!self || !_board)
            co_return;
        // A failed write is reported and the remaining members are still written; the order on
        // screen stays.
        if (!written)
            _parts->reportBoardError(context, written.error().text);
    }
}

void ProjectsStore::_saveGroupTitleToPrefs(const QString &groupId, const QString &title)
{
    if (Preferences *prefs = _parts->boardPrefsOrNull())
        prefs->setString(kTitlePrefix + groupId, title);
}
