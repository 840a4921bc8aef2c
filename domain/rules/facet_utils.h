#pragma once

#include <QString>

// How a facet ("task", "goal", "note", "link", "file", or any other word) is shown and ordered.
// The facet is compared in lower case.
namespace facet_utils {

// The shape of a facet's icon; the UI picks the matching glyph.
enum class FacetIcon {
    CheckBoxOutlined,
    FlagOutlined,
    DocumentOutlined,
    LinkRounded,
    PaperClipRounded
};

FacetIcon facetIcon(const QString &facet);
// 1 (task) .. 5 (file); 6 for anything else.
int facetSortPriority(const QString &facet);
// The upper-case label ("AUFGABE" / "TASK"); "LINK" in both languages; other facets upper-cased.
QString facetLabel(const QString &facet, bool isGerman);

} // namespace facet_utils
