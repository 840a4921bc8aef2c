/*
 * Maps facet icons to the panel's own set and paints any icon of that set into a given box. paint
 * is the single entry: it passes an icon on to the shared kit or tile painter where one of them
 * draws it, and otherwise falls through to paintOwn, which builds the shape as a path. Callers
 * therefore need not know which painter an icon comes from.
 */
#include "detail/detail_icons.h"

#include "home/tile_icon.h"
#include "icons/kit_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace detail_icons {

DetailIcon forFacet(facet_utils::FacetIcon icon)
{
    // The switch has no default, so a compiler that checks enum switches can point out a facet
    // icon added later; the return after it covers a value outside the cases.
    switch (icon) {
    case facet_utils::FacetIcon::CheckBoxOutlined:
        return DetailIcon::TaskBox;
    case facet_utils::FacetIcon::FlagOutlined:
        return DetailIcon::Goal;
    case facet_utils::FacetIcon::DocumentOutlined:
        return DetailIcon::Note;
    case facet_utils::FacetIcon::LinkRounded:
        return DetailIcon::Link;
    case facet_utils::FacetIcon::PaperClipRounded:
        return DetailIcon::PaperClip;
    }
    return DetailIcon::TaskBox;
}

namespace {

// The icons no shared control draws, on the 24-unit grid of the line icons.
void paintOwn(QPainter &p, DetailIcon icon, const QRectF &box, const QColor &colour)
{
    // The restore at the end has no matching save in this function and relies on the one made in
    // entering the grid. Each case must therefore break, not return, or the painter would keep the
    // grid's state.
    kit_icon::enterIconGrid(p, box, colour);
    QPainterPath path;
    switch (icon) {
    case DetailIcon::PaperClip:
        // The clip is one unbroken line wound from the outer end inwards, each arc joining the
        // straight piece before it.
        path.moveTo(16.5, 7);
        path.lineTo(16.5, 16.5);
        // Qt counts positive angles anticlockwise, so a sweep of -180 from 0 runs from the right
        // edge through the bottom to the left, here from (16.5, 16.75) to (8, 16.75).
        path.arcTo(QRectF(8, 12.5, 8.5, 8.5), 0, -180);
        path.lineTo(8, 6.5);
        // Starting at 180, the same sweep goes over the top instead, from (8, 6) to (14, 6).
        path.arcTo(QRectF(8, 3, 6, 6), 180, -180);
        path.lineTo(14, 16);
        path.arcTo(QRectF(10.5, 14, 3.5, 3.5), 0, -180);
        path.lineTo(10.5, 8);
        break;
    case DetailIcon::Delete:
        // Four kinds of strokes: the lid line, the handle above it, the tapering bin and the two
        // bars inside. Each moveTo lifts the pen so that they are not joined.
        path.moveTo(4, 6.5);
        path.lineTo(20, 6.5);
        path.moveTo(9.5, 6.5);
        path.lineTo(10, 3.5);
        path.lineTo(14, 3.5);
        path.lineTo(14.5, 6.5);
        path.moveTo(6, 6.5);
        path.lineTo(7, 20.5);
        path.lineTo(17, 20.5);
        path.lineTo(18, 6.5);
        path.moveTo(10, 10.5);
        path.lineTo(10, 16.5);
        path.moveTo(14, 10.5);
        path.lineTo(14, 16.5);
        break;
    case DetailIcon::OpenExternal:
        // The arrow head's corner comes first, then the shaft from that corner, then the frame,
        // left open at the upper right where the arrow leaves it.
        path.moveTo(13, 4);
        path.lineTo(20, 4);
        path.lineTo(20, 11);
        path.moveTo(20, 4);
        path.lineTo(11, 13);
        path.moveTo(17, 14);
        path.lineTo(17, 20);
        path.lineTo(4, 20);
        path.lineTo(4, 7);
        path.lineTo(10, 7);
        break;
    case DetailIcon::ChevronRight:
        path.moveTo(9.5, 6);
        path.lineTo(15.5, 12);
        path.lineTo(9.5, 18);
        break;
    case DetailIcon::Bell:
        path.moveTo(6, 17);
        path.lineTo(6, 11);
        // The dome runs from (6, 11) over the top at (12, 5) to (18, 11), where the right side
        // goes down.
        path.arcTo(QRectF(6, 5, 12, 12), 180, -180);
        path.lineTo(18, 17);
        path.moveTo(4, 17);
        path.lineTo(20, 17);
        path.moveTo(10, 20);
        path.lineTo(14, 20);
        break;
    // An icon without a case leaves the path empty, so nothing is drawn but the painter is still
    // restored.
    default:
        break;
    }
    p.drawPath(path);
    p.restore();
}

} // namespace

void paint(QPainter &painter, DetailIcon icon, const QRectF &box, const QColor &colour)
{
    switch (icon) {
    case DetailIcon::None:
        return;
    case DetailIcon::TaskBox:
        return kit_icon::paint(painter, KitIcon::CheckBox, box, colour);
    // Goal and Flag are separate values that share one drawing.
    case DetailIcon::Goal:
    case DetailIcon::Flag:
        return kit_icon::paint(painter, KitIcon::Flag, box, colour);
    case DetailIcon::Note:
        return kit_icon::paint(painter, KitIcon::Note, box, colour);
    case DetailIcon::Link:
        return kit_icon::paint(painter, KitIcon::Link, box, colour);
    case DetailIcon::Close:
        return kit_icon::paint(painter, KitIcon::Close, box, colour);
    case DetailIcon::Bolt:
        return kit_icon::paint(painter, KitIcon::Bolt, box, colour);
    case DetailIcon::Calendar:
        return kit_icon::paint(painter, KitIcon::Calendar, box, colour);
    case DetailIcon::Repeat:
        return kit_icon::paint(painter, KitIcon::Repeat, box, colour);
    case DetailIcon::Add:
        return kit_icon::paint(painter, KitIcon::Add, box, colour);
    case DetailIcon::OpenInFull:
        return tile_icon::paint(painter, TileIcon::OpenInFull, box, colour);
    case DetailIcon::Circle:
        return tile_icon::paint(painter, TileIcon::Circle, box, colour);
    case DetailIcon::CheckCircle:
        return tile_icon::paint(painter, TileIcon::CheckCircle, box, colour);
    case DetailIcon::Pause:
        return tile_icon::paint(painter, TileIcon::Pause, box, colour);
    case DetailIcon::Timer:
        return tile_icon::paint(painter, TileIcon::Timer, box, colour);
    // PaperClip, Delete, OpenExternal, ChevronRight and Bell get here. A new value without a case
    // here or in paintOwn would also end up here and show nothing, without any error.
    default:
        paintOwn(painter, icon, box, colour);
    }
}

} // namespace detail_icons
