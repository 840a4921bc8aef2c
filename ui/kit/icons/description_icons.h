#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The small glyphs of the description field, drawn with the painter in one colour.
enum class DescriptionIcon { Bold, Italic, Underline, Link, Expand, EditNote, Close };

void paintDescriptionIcon(QPainter &painter, DescriptionIcon icon, const QRectF &box,
                          const QColor &color);
