#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QPixmap>

class QIcon;

// Rendered icons for widgets that repaint often, so they blit a pixmap instead of drawing paths
// each time. Keyed by icon, logical size, colour and device pixel ratio; GUI thread only. The
// cache is small and starts over when full.
namespace icon_cache {

// The icon drawn on a px × px logical square at the given device pixel ratio.
QPixmap pixmap(Icon icon, int px, const QColor &colour, qreal devicePixelRatio);
// The icon of px × px for a tool button, rendered at twice the density for sharp scaling.
QIcon icon(Icon icon, int px, const QColor &colour);
// Forgets every rendered icon; a test starts from an empty cache with it.
void clear();

} // namespace icon_cache
