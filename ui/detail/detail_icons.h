#pragma once

#include "rules/facet_utils.h"

#include <QColor>
#include <QRectF>

class QPainter;

// The icons of the detail panel; those the shared controls and tiles draw are reused.
enum class DetailIcon {
    None,
    TaskBox,
    Goal,
    Note,
    Link,
    PaperClip,
    OpenInFull,
    Close,
    Delete,
    OpenExternal,
    Bolt,
    Circle,
    CheckCircle,
    Pause,
    ChevronRight,
    Calendar,
    Flag,
    Bell,
    Timer,
    Repeat,
    Add,
};

namespace detail_icons {

DetailIcon forFacet(facet_utils::FacetIcon icon);
inline DetailIcon forKind(const QString &kind)
{
    return forFacet(facet_utils::facetIcon(kind));
}
void paint(QPainter &painter, DetailIcon icon, const QRectF &box, const QColor &colour);

} // namespace detail_icons
