/*
 * Looks a facet up in one fixed table and derives its icon, sort position and label from the row
 * found. The three public functions share the same lookup, and each has its own fallback for a
 * word the table lacks.
 */
#include "rules/facet_utils.h"

#include "app_translations.h"

#include <array>

namespace facet_utils {
namespace {

struct FacetInfo
{
    QLatin1String facet;
    FacetIcon icon;
    QLatin1String labelKey; // empty: the label is the facet itself, upper-cased
};

// In sort order: a facet's priority is its position plus one.
constexpr std::array<FacetInfo, 5> known{{
    {QLatin1String("task"), FacetIcon::CheckBoxOutlined, QLatin1String("facet_task_upper")},
    {QLatin1String("goal"), FacetIcon::FlagOutlined, QLatin1String("facet_goal_upper")},
    {QLatin1String("note"), FacetIcon::DocumentOutlined, QLatin1String("facet_note_upper")},
    {QLatin1String("link"), FacetIcon::LinkRounded, QLatin1String()},
    {QLatin1String("file"), FacetIcon::PaperClipRounded, QLatin1String("facet_file_upper")},
}};

// Index into `known`, or -1.
int indexOf(const QString &facet)
{
    // Only case is evened out: "Task" is found, " task" with a blank is not.
    const QString lower = facet.toLower();
    for (size_t i = 0; i < known.size(); ++i) {
        if (lower == known[i].facet)
            return int(i);
    }
    return -1;
}

} // namespace

FacetIcon facetIcon(const QString &facet)
{
    const int i = indexOf(facet);
    return i < 0 ? FacetIcon::CheckBoxOutlined : known[size_t(i)].icon;
}

int facetSortPriority(const QString &facet)
{
    const int i = indexOf(facet);
    // "goal" at index 1 gives 2; unknown facets give 6, behind "file" at 5. Reordering the table
    // changes these numbers.
    return i < 0 ? int(known.size()) + 1 : i + 1;
}

QString facetLabel(const QString &facet, bool isGerman)
{
    const int i = indexOf(facet);
    // The test for -1 must come first, since the index would otherwise reach outside the table.
    if (i < 0 || known[size_t(i)].labelKey.isEmpty())
        return facet.toUpper();
    return AppTranslations::t(known[size_t(i)].labelKey, isGerman);
}

} // namespace facet_utils
