#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The small line icons of the shared controls, drawn from paths so that they take any colour
// and size without image files. Screens pass these to the controls as their `icon`.
enum class KitIcon {
    None,
    Close,
    ChevronUp,
    ChevronDown,
    DropDown,
    Edit,
    Flag,
    Play,
    Star,
    StarOutline,
    Block,
    Hourglass,
    Link,
    Check,
    CheckBox,
    Calendar,
    Clock,
    Bolt,
    Add,
    Filter,
    Tag,
    Note,
    Repeat,
};

namespace kit_icon {

// Draws the icon to fill a square of `size` logical pixels centred in the box.
void paint(QPainter &painter, KitIcon icon, const QRectF &box, const QColor &colour);

// Saves the painter and maps the 24-unit grid the line icons are drawn on onto the square
// centred in the box, with their round 2-unit pen in `colour`. The caller restores.
void enterIconGrid(QPainter &painter, const QRectF &box, const QColor &colour);

} // namespace kit_icon
