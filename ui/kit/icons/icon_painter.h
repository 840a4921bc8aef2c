#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace icon_painter {

// Draws the icon in one colour on the square of the box's smaller side, centred. Every icon is
// drawn on a 24-unit grid scaled to that square, its lines 2 units wide; `Icon::None` draws
// nothing. The painter is left as it was given.
void paint(QPainter &painter, Icon icon, const QRectF &box, const QColor &colour);

} // namespace icon_painter
