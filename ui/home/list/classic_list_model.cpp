/*
 * Turns a list of nodes into what the list view shows: it filters them, sorts the rest, splits
 * them into date groups and decides on the banners. The settings and the score and estimate
 * readers are taken from the board beforehand, so build itself works only from its arguments. One
 * `now` serves the aging, status and group tests, which keeps them consistent within a build.
 */
#include "home/list/classic_list_model.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "urgency/task_list_grouping.h"

#include <QHash>

#include <algorithm>

ClassicListSettings ClassicListSettings::of(const BoardStore &board)
{
    ClassicListSettings settings;
    settings.facet = board.filters().facetFilter();
    settings.projectFilters = board.filters().projectFilterIds();
    settings.searchQuery = board.filters().searchQuery();
    settings.statusFilter = board.filters().listStatusFilter();
    settings.sort = board.filters().listSort();
    settings.ascending = board.filters().listSortAscending();
    settings.reviewAging = board.filters().listReviewAging();
    return settings;
}

ClassicListFacts ClassicListFacts::of(const BoardStore &board)
{
    // The readers capture this pointer, so the board must outlive the returned facts. They ask the
    // board at each call and hold no results.
    const BoardStore *b = &board;
    ClassicListFacts reads;
    reads.score = [b](const Node &node) {
        const ContainerScoreRefs refs = b->getContainerScoreRefs(node);
        return std::pair<double, bool>(refs.score, refs.critical);
    };
    reads.totalEstimate = [b](const Node &node) { return b->totalEstimateMinutes(node); };
    return reads;
}

const QStringList &ClassicListModel::groupKeys()
{
    // The order here is the order of the groups on screen, and each key is also the ending of its
    // label's translation key. Nodes whose group key is not listed would stay in `visible` but
    // appear in no group.
    static const QStringList keys{QStringLiteral("overdue"),  QStringLiteral("today"),
                                  QStringLiteral("tomorrow"), QStringLiteral("this_week"),
                                  QStringLiteral("later"),    QStringLiteral("no_date")};
    return keys;
}

namespace {

// A missing date counts as later than any date. The caller flips the sign for descending order, so
// undated nodes come last when ascending and first when descending.
int compareOptionalInstants(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return 1;
    if (!b)
        return -1;
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

template<typename T> int compareValues(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The node's own estimate wins, even when it is 0; the total from the board is asked for only when
// there is none.
qint64 classicEstimateOf(const Node &node, const ClassicListFacts &reads)
{
    return node.estimateMin ? *node.estimateMin : reads.totalEstimate(node);
}

// Critical nodes get 1000 on top, so a critical node scoring 5 has key 1005 and ranks above a
// plain one scoring 900.
double classicScoreKey(const Node &node, const ClassicListFacts &reads)
{
    const auto [score, critical] = reads.score(node);
    return score + (critical ? 1000 : 0);
}

} // namespace

// Gives the ascending order as -1, 0 or 1; a sort name not known here falls through to the score.
// The duration and score branches read through `reads` at each call, which is why build sorts
// those two by keys read beforehand.
int ClassicListModel::compare(const Node &a, const Node &b, const QString &sort,
                              const ClassicListFacts &reads)
{
    if (sort == QLatin1String("due"))
        return compareOptionalInstants(a.dueDate, b.dueDate);
    if (sort == QLatin1String("deadline"))
        return compareOptionalInstants(a.deadline, b.deadline);
    if (sort == QLatin1String("stars"))
        return compareValues(a.stars, b.stars);
    if (sort == QLatin1String("title"))
        return compareValues(a.title.toLower(), b.title.toLower());
    if (sort == QLatin1String("created"))
        return compareValues(a.createdAt, b.createdAt);
    if (sort == QLatin1String("duration"))
        return compareValues(classicEstimateOf(a, reads), classicEstimateOf(b, reads));
    return compareValues(classicScoreKey(a, reads), classicScoreKey(b, reads));
}

ClassicListModel ClassicListModel::build(const QList<NodePtr> &nodes,
                                         const ClassicListSettings &settings,
                                         const ClassicListFacts &reads, const QDateTime &now,
                                         const QSet<QString> &collapsed, bool hintDismissed,
                                         const Translator &texts)
{
    ClassicListModel model;
    for (const NodePtr &node : nodes) {
        // Counted before the filters, so aging root tasks and goals add to the count even when the
        // filters hide them.
        if (!node->parentId && node->isTaskOrGoal() &&
            task_list_grouping::taskListIsAging(*node, now))
            ++model.agingCount;
        if (!task_list_grouping::taskListMatchesBase(*node, settings.facet, settings.projectFilters,
                                                     settings.searchQuery))
            continue;
        if (!task_list_grouping::taskListMatchesStatus(*node, settings.statusFilter, now))
            continue;
        if (settings.reviewAging && !task_list_grouping::taskListIsAging(*node, now))
            continue;
        model.visible.append(node);
    }

    // The score and estimate reads walk the tree: each node's key is read once, not once per
    // comparison.
    const QString &sort = settings.sort;
    const int direction = settings.ascending ? 1 : -1;
    static const QStringList plainKeys{QStringLiteral("due"), QStringLiteral("deadline"),
                                       QStringLiteral("stars"), QStringLiteral("title"),
                                       QStringLiteral("created")};
    if (!plainKeys.contains(sort)) {
        // Must choose the same key as compare would: the estimate for "duration", the score for
        // every other name outside plainKeys.
        const bool byDuration = sort == QLatin1String("duration");
        QHash<const Node *, double> keys;
        keys.reserve(model.visible.size());
        for (const NodePtr &node : std::as_const(model.visible))
            keys.insert(node.get(), byDuration ? double(classicEstimateOf(*node, reads))
                                               : classicScoreKey(*node, reads));
        std::stable_sort(
            model.visible.begin(), model.visible.end(), [&](const NodePtr &a, const NodePtr &b) {
                // With keys 8 and 3 in descending order, the comparison gives 1, times -1 is -1,
                // so 8 goes first. Equal keys give 0 either way, and the stable sort then keeps
                // their incoming order.
                return direction * compareValues(keys.value(a.get()), keys.value(b.get())) < 0;
            });
    } else {
        std::stable_sort(model.visible.begin(), model.visible.end(),
                         [&](const NodePtr &a, const NodePtr &b) {
                             return direction * compare(*a, *b, sort, reads) < 0;
                         });
    }

    model.empty = model.visible.isEmpty();
    // The done list and the aging review stay flat: `visible` is filled but `groups` stays empty.
    model.grouped = settings.statusFilter != QLatin1String("done") && !settings.reviewAging;
    if (model.grouped && !model.empty) {
        QHash<QString, ClassicListGroup> byKey;
        for (const NodePtr &node : std::as_const(model.visible)) {
            ClassicListGroup &group = byKey[task_list_grouping::taskListGroupOf(*node, now)];
            // Nodes arrive already sorted, so each group keeps the chosen order without a sort of
            // its own.
            group.nodes.append(node);
            group.minutes += classicEstimateOf(*node, reads);
        }
        // The hash has no fixed order, so the groups are taken out by walking the key list; a key
        // without nodes makes no group.
        for (const QString &key : groupKeys()) {
            const auto it = byKey.find(key);
            if (it == byKey.end())
                continue;
            ClassicListGroup group = std::move(*it);
            group.key = key;
            group.label = texts(QStringLiteral("list_view_group_") + key);
            group.count = group.nodes.size();
            // A collapsed group still carries its nodes, count and minutes; only the flag differs.
            group.collapsed = collapsed.contains(key);
            group.overdue = key == QLatin1String("overdue");
            model.groups.append(std::move(group));
        }
    }
    model.reviewBanner = !model.empty && settings.reviewAging;
    // The count includes nodes the filters hide, so this hint can show while none of the visible
    // nodes is aging. It gives way to the review banner once the review is on.
    model.hintBanner =
        !model.empty && model.agingCount >= 1 && !hintDismissed && !settings.reviewAging;
    return model;
}
