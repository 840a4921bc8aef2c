/*
 * Maps the icon names of the facet rules onto the kit's own icons.
 */
#include "icons/kind_icon.h"

namespace kind_icon {

Icon forFacet(facet_utils::FacetIcon icon)
{
    switch (icon) {
    case facet_utils::FacetIcon::CheckBoxOutlined:
        return Icon::CheckBox;
    case facet_utils::FacetIcon::FlagOutlined:
        return Icon::Flag;
    case facet_utils::FacetIcon::DocumentOutlined:
        return Icon::Note;
    case facet_utils::FacetIcon::LinkRounded:
        return Icon::Link;
    case facet_utils::FacetIcon::PaperClipRounded:
        return Icon::PaperClip;
    }
    // With no default above, the compiler can warn of an unhandled enumerator; other values get
    // the check box.
    return Icon::CheckBox;
}

} // namespace kind_icon
