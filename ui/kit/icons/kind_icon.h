#pragma once

#include "icons/icon.h"
#include "rules/facet_utils.h"

// The icon a node of a kind shows: in the panel, the create form and quick capture.
namespace kind_icon {

Icon forFacet(facet_utils::FacetIcon icon);
inline Icon forKind(const QString &kind)
{
    return forFacet(facet_utils::facetIcon(kind));
}

} // namespace kind_icon
