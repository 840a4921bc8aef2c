#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The icons of the board's tiles and cards that the shared controls do not draw, as paths so
// they take any colour and size.
enum class TileIcon {
    None,
    Circle,
    CheckCircle,
    PauseCircle,
    Pause,
    Flag,
    Timer,
    Repeat,
    LockClock,
    Hourglass,
    Chat,
    Folder,
    Star,
    OpenInFull,
    SearchOff,
    Dashboard,
    Add,
};

namespace tile_icon {

// Draws the icon to fill a square of the box's smaller side, centred.
void paint(QPainter &painter, TileIcon icon, const QRectF &box, const QColor &colour);

} // namespace tile_icon
