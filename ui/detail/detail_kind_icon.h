#pragma once

#include "icons/icon.h"
#include "rules/facet_utils.h"

// The icon the panel shows for a node of a kind.
namespace detail_kind_icon {

Icon forFacet(facet_utils::FacetIcon icon);
inline Icon forKind(const QString &kind)
{
    return forFacet(facet_utils::facetIcon(kind));
}

} // namespace detail_kind_icon
