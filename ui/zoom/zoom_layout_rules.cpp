/*
 * Decides what the zoom views arrange and which drops they take, as functions that keep no state
 * between calls. dragMimeFor and draggedId are the two ends of a drag and must agree on the format
 * name. cardsFor turns the children into an ordered list of cards and pairs them into rows.
 * slotAccepts and orderAfterSlotDrop share one numbering: slot i is the gap before member i, and
 * with n members slot n is the gap after the last.
 */
#include "zoom/zoom_layout_rules.h"

#include "app_translations.h"

#include <QMimeData>

#include <algorithm>

namespace zoom_layout_rules {

QString dragMimeType()
{
    return QStringLiteral("application/x-wexo-zoom-child");
}

// The data has no parent, so the caller owns it until it hands it on, as to QDrag::setMimeData,
// which takes ownership.
QMimeData *dragMimeFor(const QString &nodeId)
{
    auto *data = new QMimeData;
    data->setData(dragMimeType(), nodeId.toUtf8());
    return data;
}

std::optional<QString> draggedId(const QMimeData *data)
{
    // Null data, a foreign format and an empty id all give nullopt, so a target has one case to
    // refuse.
    if (!data || !data->hasFormat(dragMimeType()))
        return std::nullopt;
    const QString id = QString::fromUtf8(data->data(dragMimeType()));
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QList<QPair<int, int>> twoPerRow(int count)
{
    QList<QPair<int, int>> rows;
    // Five items give {0, 1}, {2, 3}, {4, -1}; a count of zero gives no rows.
    for (int i = 0; i < count; i += 2)
        rows.append({i, i + 1 < count ? i + 1 : -1});
    return rows;
}

CardLayout cardsFor(const QList<NodePtr> &children, const QStringList &pendingGroupIds)
{
    CardLayout layout;
    if (children.isEmpty() && pendingGroupIds.isEmpty()) {
        layout.empty = true;
        return layout;
    }
    QStringList groupIds;
    for (const NodePtr &child : children)
        if (child->groupId && !groupIds.contains(*child->groupId))
            groupIds.append(*child->groupId);
    // A pending group that no child belongs to yet still gets a card, with no nodes. This is also
    // why pending ids alone keep the layout from being empty.
    for (const QString &id : pendingGroupIds)
        if (!groupIds.contains(id))
            groupIds.append(id);
    QList<NodePtr> ungrouped;
    for (const NodePtr &child : children)
        if (!child->groupId)
            ungrouped.append(child);
    for (const QString &id : std::as_const(groupIds)) {
        CardItem card{CardItem::Kind::Group, id, {}};
        for (const NodePtr &child : children)
            if (child->groupId == id)
                card.nodes.append(child);
        layout.items.append(card);
    }
    if (!ungrouped.isEmpty())
        layout.items.append({CardItem::Kind::Ungrouped, {}, ungrouped});
    layout.items.append({CardItem::Kind::NewGroupArea, {}, {}});
    // The rows hold indexes into items, so they are made after the last card is appended.
    layout.rows = twoPerRow(int(layout.items.size()));
    return layout;
}

bool cardAccepts(const Node &child, const std::optional<QString> &cardGroupId)
{
    return child.groupId != cardGroupId;
}

namespace {

qsizetype zoomSlotPlaceOf(const Node &child, const QList<NodePtr> &groupNodes)
{
    const auto found = std::find_if(groupNodes.cbegin(), groupNodes.cend(),
                                    [&child](const NodePtr &node) { return node->id == child.id; });
    return found == groupNodes.cend() ? -1 : found - groupNodes.cbegin();
}

} // namespace

bool slotAccepts(const Node &child, const std::optional<QString> &slotGroupId, int insertIndex,
                 const QList<NodePtr> &groupNodes)
{
    if (child.groupId != slotGroupId)
        return true;
    // The gaps on both sides of a member leave it where it is: a child at place 1 is refused by
    // slots 1 and 2 and taken by 0 and 3. A child missing from the list has place -1 and is taken.
    const qsizetype place = zoomSlotPlaceOf(child, groupNodes);
    return place < 0 || (insertIndex != place && insertIndex != place + 1);
}

QStringList orderAfterSlotDrop(const Node &child, const std::optional<QString> &slotGroupId,
                               int insertIndex, const QList<NodePtr> &groupNodes)
{
    QStringList ids;
    for (const NodePtr &node : groupNodes)
        ids.append(node->id);
    const qsizetype place = child.groupId == slotGroupId ? ids.indexOf(child.id) : -1;
    qsizetype at = insertIndex;
    // Removing the child first shifts the later members left by one, so a slot behind its old
    // place moves along. With A, B, C and A dropped on slot 2, the list becomes B, C, the index 1,
    // and the result B, A, C.
    if (place >= 0) {
        ids.removeAt(place);
        if (place < insertIndex)
            --at;
    }
    // The clamp keeps an index outside the list from reaching insert; it lands at the nearer end.
    ids.insert(std::clamp<qsizetype>(at, 0, ids.size()), child.id);
    return ids;
}

QList<TypeColumn> typeColumns(const QList<NodePtr> &children, const Translator &texts)
{
    const auto byFacet = [&children](const QString &facet) {
        QList<NodePtr> members;
        for (const NodePtr &child : children)
            if (child->facets.contains(facet))
                members.append(child);
        return members;
    };
    QList<NodePtr> files;
    for (const NodePtr &child : children)
        if (child->isFileItem())
            files.append(child);
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };
    return {
        {QStringLiteral("task"), t("filter_task"), byFacet(QStringLiteral("task"))},
        {QStringLiteral("note"), t("filter_note"), byFacet(QStringLiteral("note"))},
        // The same word in both languages.
        {QStringLiteral("link"), QStringLiteral("Links"), byFacet(QStringLiteral("link"))},
        {QStringLiteral("goal"), t("filter_goal"), byFacet(QStringLiteral("goal"))},
        {QStringLiteral("file"), t("filter_file"), files},
    };
}

} // namespace zoom_layout_rules
