/*
 * Builds the display text for a node's recurrence and finds out whether a node above it recurs.
 * The label comes from a table that gives each frequency one catalogue key for the plain interval
 * and one for the unit in a counted phrase. The ancestor check climbs the parent ids through a
 * flat node list.
 */
#include "rules/recurrence_utils.h"

#include "app_translations.h"

namespace recurrence_utils {
namespace {

struct Frequency
{
    QLatin1String name;
    QLatin1String singleKey; // interval 1
    QLatin1String unitKey;   // larger intervals
};

constexpr Frequency frequencies[] = {
    {QLatin1String("daily"), QLatin1String("detail_recurrence_daily"),
     QLatin1String("recurrence_utils_days")},
    {QLatin1String("weekly"), QLatin1String("detail_recurrence_weekly"),
     QLatin1String("recurrence_utils_weeks")},
    {QLatin1String("monthly"), QLatin1String("detail_recurrence_monthly"),
     QLatin1String("recurrence_utils_months")},
    {QLatin1String("yearly"), QLatin1String("detail_recurrence_yearly"),
     QLatin1String("recurrence_utils_years")},
};

// Bounds the walk up the parents, so cyclic parent data cannot loop forever.
constexpr int maxAncestors = 50;

} // namespace

QString recurrenceLabel(const Node &node, bool isGerman)
{
    // An absent frequency becomes empty text, which matches no row and so ends at the empty label
    // below.
    const QString freq = node.recurrenceFreq.value_or(QString()).trimmed();
    const qint64 interval = node.recurrenceInterval > 0 ? node.recurrenceInterval : 1;
    for (const Frequency &f : frequencies) {
        if (freq != f.name)
            continue;
        if (interval == 1)
            return AppTranslations::t(f.singleKey, isGerman);
        // "weekly" with interval 2 first translates the weeks key, then fills that word and the 2
        // into the sentence.
        return AppTranslations::t(
            QStringLiteral("recurrence_utils_every"), isGerman,
            {{QStringLiteral("interval"), interval},
             {QStringLiteral("unit"), AppTranslations::t(f.unitKey, isGerman)}});
    }
    return QString();
}

bool hasRecurringAncestor(const Node &node, const QList<Node> &nodes)
{
    // Starts at the parent, so the node's own recurrence does not count.
    std::optional<QString> id = node.parentId;
    for (int step = 0; step < maxAncestors && id; ++step) {
        const auto parent =
            std::find_if(nodes.cbegin(), nodes.cend(), [&](const Node &n) { return n.id == *id; });
        if (parent == nodes.cend())
            return false;
        if (parent->recurrenceFreq && !parent->recurrenceFreq->isEmpty())
            return true;
        id = parent->parentId;
    }
    return false;
}

} // namespace recurrence_utils
