/*
 * Measures and paints the text rows of a tile: the identity line, and the footer with its planning
 * facts and zoom button. Layout and painting are separate steps, so a computed footer layout can
 * be painted repeatedly; it holds indexes into the model's metadata and has to be painted with the
 * model it was made from. Widths are measured with the same fonts, gaps and icon size that
 * painting uses, and a change to one side needs the same change on the other. Painting also
 * collects tooltip areas in the coordinates it paints in, when the caller passes a list for them.
 */
#include "home/board/node_tile_pieces.h"

#include "icons/icon_painter.h"
#include "progress/ui_defer_arrows.h"
#include "progress/ui_goal_link_badge.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Side of the small icons and of each star, and also the least height of the rows that hold them.
constexpr qreal partsIconPx = 12.5;
constexpr qreal itemGap = 10;
constexpr qreal partsLineGap = 4;

// Works on its own copy, so the font passed in keeps its spacing. The amount is added between
// letters as a fixed distance, not a percentage; a negative one draws them closer.
QFont spaced(QFont font, qreal spacing)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// Each threshold is a lower bound, so a weight between two steps takes the lighter font: 650 gives
// the semibold one.
const QFont &fontOfItem(const NodeTileFonts &fonts, int weight)
{
    if (weight >= 700)
        return fonts.bodyBold;
    if (weight >= 600)
        return fonts.bodySemi;
    if (weight >= 500)
        return fonts.bodyMedium;
    return fonts.body;
}

// Shared by measuring and painting; a different limit in either would make the badge miss the box
// reserved for it.
qreal goalBadgeWidth(const NodeTileModel &model)
{
    return model.compact ? 80 : 120;
}

// Adds up the same advances that the block's paint method makes: icon or arrows, gap, text, second
// text. The width is rounded up so that a fraction lost in layout does not cut the text; 12.5 for
// the icon, 3 for the gap and 40.2 of text reserve 56.
QSizeF itemSize(const NodeTileModel &model, const NodeTileMetaItem &item,
                const NodeTileFonts &fonts, const KitLook &look)
{
    if (item.kind == NodeTileMetaItem::Kind::LinkedGoal)
        return UiGoalLinkBadge::sizeFor(item.text, goalBadgeWidth(model), true, look);
    const QFontMetricsF metrics(fontOfItem(fonts, item.weight));
    qreal width = partsIconPx;
    // The arrows replace the icon's width rather than adding to it. Black is a placeholder, as
    // only the size is read here.
    if (item.deferArrows)
        width = UiDeferArrows::partsFor(item.deferCount, Qt::black, Qt::black, partsIconPx)
                    .size.width();
    if (!item.text.isEmpty()) {
        const qreal space = item.kind == NodeTileMetaItem::Kind::Comments ? 2.5 : 3;
        width += space + metrics.horizontalAdvance(item.text);
        if (!item.secondText.isEmpty())
            width += QFontMetricsF(fonts.body).horizontalAdvance(item.secondText);
    }
    return {std::ceil(width), std::max(partsIconPx, metrics.height())};
}

} // namespace

NodeTileFonts NodeTileFonts::of(const KitLook &look)
{
    NodeTileFonts f;
    f.title = look.font(13, 700);
    // Copied from the title font, so the two differ in the strike-out alone.
    f.titleDone = f.title;
    f.titleDone.setStrikeOut(true);
    f.body = look.font(11, 400);
    f.bodyMedium = look.font(11, 500);
    f.bodySemi = look.font(11, 600);
    f.bodyBold = look.font(11, 700);
    f.child = look.font(10, 500);
    f.badge = spaced(look.font(10, 700), 0.3);
    f.ellipsis = spaced(look.font(11, 700), 1.5);
    f.zoomCount = look.font(9.5, 700);
    f.preview = look.font(11, 400);
    return f;
}

// Made on request because its size follows the tile: 72 for large, 64 for medium and 40 for the
// rest.
QFont NodeTileFonts::watermark(const KitLook &look, const NodeTileModel &tile) const
{
    return spaced(look.font(tile.large ? 72 : tile.medium ? 64 : 40, 700), -2);
}

// Returns 0 when there is no project, folder or star, the same cases in which paint draws nothing.
// Otherwise the row is at least as high as an icon, even with a smaller font.
qreal NodeTileIdentityRow::height(const NodeTileModel &model, const NodeTileFonts &fonts)
{
    if (model.projectName.isEmpty() && model.areaName.isEmpty() && model.stars <= 0)
        return 0;
    return std::max(partsIconPx, QFontMetricsF(fonts.bodySemi).height());
}

// Paints from left to right, but reserves the stars first so that a long name is shortened instead
// of pushing them out. In a box 120 wide, two stars take 25 and their gap 8, leaving 87 for the
// dot or folder with its name.
void NodeTileIdentityRow::paint(QPainter &painter, const NodeTileModel &model,
                                const NodeTileFonts &fonts, const QRectF &box,
                                QList<NodeTileTip> *tips)
{
    const qreal starsWidth = model.stars > 0 ? model.stars * partsIconPx : 0;
    qreal x = box.left();
    const qreal mid = box.center().y();
    // Stops at 0 in a box too narrow for the stars, so no negative width reaches the text calls.
    const qreal textRoom = std::max<qreal>(0, box.width() - starsWidth - (starsWidth > 0 ? 8 : 0));
    bool something = false;
    if (!model.projectName.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(model.projectColor);
        painter.drawEllipse(QPointF(x + 3.75, mid), 3.75, 3.75);
        const QFontMetricsF metrics(fonts.bodySemi);
        // The 11.5 is the dot's diameter of 7.5 plus a gap of 4. It comes off the room as well, so
        // the shortened name ends inside textRoom.
        const QString name = metrics.elidedText(model.projectName, Qt::ElideRight,
                                                std::max<qreal>(0, textRoom - 11.5));
        painter.setFont(fonts.bodySemi);
        painter.setPen(model.projectColor);
        painter.drawText(QRectF(x + 11.5, box.top(), textRoom, box.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
        // Advances by the shortened name, not the full one, so the stars follow directly after
        // what was drawn.
        x += 11.5 + metrics.horizontalAdvance(name);
        something = true;
    } else if (!model.areaName.isEmpty()) {
        icon_painter::paint(painter, Icon::Folder,
                            QRectF(x, mid - partsIconPx / 2, partsIconPx, partsIconPx),
                            model.areaColor);
        const QFontMetricsF metrics(fonts.body);
        const QString name = metrics.elidedText(model.areaName, Qt::ElideRight,
                                                std::max<qreal>(0, textRoom - partsIconPx - 3));
        painter.setFont(fonts.body);
        painter.setPen(model.areaColor);
        painter.drawText(QRectF(x + partsIconPx + 3, box.top(), textRoom, box.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
        x += partsIconPx + 3 + metrics.horizontalAdvance(name);
        something = true;
    }
    if (model.stars > 0) {
        // The gap separates stars from a name; without one they start at the left edge.
        if (something)
            x += 8;
        const QRectF stars(x, mid - partsIconPx / 2, starsWidth, partsIconPx);
        for (qint64 i = 0; i < model.stars; ++i)
            icon_painter::paint(painter, Icon::Star,
                                QRectF(x + i * partsIconPx, stars.top(), partsIconPx, partsIconPx),
                                model.starColor);
        // One area covers the whole run of stars. The list may be null, and then just the painting
        // happens.
        if (tips)
            tips->append({stars, model.starsTooltip});
    }
}

// Fills lines greedily from the left and wraps when the next item would pass the width. With a
// width of 100, items of 50 and 40 fill the first line exactly, since 50 + 10 + 40 is not above
// 100; a third of 30 starts the second line.
NodeTileMetadataBlock::Layout NodeTileMetadataBlock::layout(const NodeTileModel &model,
                                                            const NodeTileFonts &fonts,
                                                            const KitLook &look, qreal width)
{
    Layout result;
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    QList<Placed> line;
    // Runs once a line is complete, because its height is not known earlier. It reads y and
    // lineHeight by reference, so it has to be called before they move on to the next line.
    const auto closeLine = [&] {
        // Items of one line are centred on its middle.
        for (Placed &placed : line) {
            placed.box.moveTop(y + (lineHeight - placed.box.height()) / 2);
            result.items.append(placed);
        }
        line.clear();
    };
    qreal widest = 0;
    for (int i = 0; i < model.metadata.size(); ++i) {
        QSizeF size = itemSize(model, model.metadata[i], fonts, look);
        // An item wider than the block is cut to its width; painting then shortens the text to
        // fit.
        size.setWidth(std::min(size.width(), width));
        // An empty line takes its item without this test, so no blank line can come before a wide
        // item.
        if (!line.isEmpty() && x + itemGap + size.width() > width) {
            closeLine();
            y += lineHeight + partsLineGap;
            x = 0;
            lineHeight = 0;
        }
        const qreal left = line.isEmpty() ? 0 : x + itemGap;
        line.append({i, QRectF(QPointF(left, 0), size)});
        x = left + size.width();
        widest = std::max(widest, x);
        lineHeight = std::max(lineHeight, size.height());
    }
    // The loop closes a line only on wrapping, so the last one is still open here. With no
    // metadata this adds nothing.
    closeLine();
    result.size = model.metadata.isEmpty() ? QSizeF() : QSizeF(widest, y + lineHeight);
    return result;
}

// Boxes in the layout are relative to the block and are moved to topLeft here. That lets the same
// layout be painted at another position without measuring again.
void NodeTileMetadataBlock::paint(QPainter &painter, const NodeTileModel &model,
                                  const NodeTileFonts &fonts, const KitLook &look,
                                  const Layout &layout, const QPointF &topLeft,
                                  QList<NodeTileTip> *tips)
{
    for (const Placed &placed : layout.items) {
        const NodeTileMetaItem &item = model.metadata[placed.index];
        const QRectF box = placed.box.translated(topLeft);
        if (item.kind == NodeTileMetaItem::Kind::LinkedGoal) {
            // The shared badge draws its own icon and text and supplies its own tooltip, so the
            // rest of the loop body is skipped.
            UiGoalLinkBadge::paintInto(painter, box.topLeft(), item.text, goalBadgeWidth(model),
                                       true, look);
            if (tips)
                tips->append({box, UiGoalLinkBadge::partsFor(item.text, true, look).tooltip});
            continue;
        }
        qreal x = box.left();
        const qreal iconTop = box.center().y() - partsIconPx / 2;
        if (item.deferArrows) {
            UiDeferArrows::paintInto(painter, QPointF(x, iconTop), item.deferCount, item.iconColor,
                                     look.warning, partsIconPx);
            // The arrows' width depends on the postponement count, so it is asked for again
            // instead of assuming one icon's width.
            x += UiDeferArrows::partsFor(item.deferCount, item.iconColor, look.warning, partsIconPx)
                     .size.width();
        } else {
            icon_painter::paint(painter, item.icon, QRectF(x, iconTop, partsIconPx, partsIconPx),
                                item.iconColor);
            x += partsIconPx;
        }
        if (!item.text.isEmpty()) {
            x += item.kind == NodeTileMetaItem::Kind::Comments ? 2.5 : 3;
            const QFont &font = fontOfItem(fonts, item.weight);
            const QFontMetricsF metrics(font);
            // Can reach 0 where layout cut the item to a narrow block; the text is then shortened
            // to what fits.
            const qreal room = std::max<qreal>(0, box.right() - x);
            const QString text = metrics.elidedText(item.text, Qt::ElideRight, room);
            painter.setFont(font);
            painter.setPen(item.textColor);
            painter.drawText(QRectF(x, box.top(), room, box.height()),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
            x += metrics.horizontalAdvance(text);
            // Left out when the first text already fills the box. It uses the plain body font, as
            // in measuring, and its 0.7 is multiplied with the text colour's own alpha.
            if (!item.secondText.isEmpty() && x < box.right()) {
                painter.setFont(fonts.body);
                painter.setPen(kit_look::withAlpha(item.textColor, 0.7 * item.textColor.alphaF()));
                painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()),
                                 Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                                 item.secondText);
            }
        }
        if (tips && !item.tooltip.isEmpty())
            tips->append({box, item.tooltip});
    }
}

// An icon of 16 with padding of 5 at the sides and 2.5 above and below, 26 by 21 in all; paint
// places the icon by the same paddings.
QSizeF NodeTileZoomButton::size()
{
    return {5 + 16 + 5, 2.5 + 16 + 2.5};
}

// The badge hangs 6 over the button's right and top edges, and a longer number makes it grow to
// the left. Text 12 wide gives a badge of 20, starting 14 left of the button's right edge. Short
// numbers keep the minimum of 16, equal to the height, which with a corner radius of 8 is a
// circle. A count below 1 gives a null box.
QRectF NodeTileZoomButton::badgeBox(const QRectF &button, qint64 count, const NodeTileFonts &fonts)
{
    if (count < 1)
        return {};
    const qreal textWidth =
        QFontMetricsF(fonts.zoomCount).horizontalAdvance(QString::number(count));
    const qreal width = std::max<qreal>(16, textWidth + 8);
    return {button.right() + 6 - width, button.top() - 6, width, 16};
}

void NodeTileZoomButton::paint(QPainter &painter, const NodeTileModel &model,
                               const NodeTileFonts &fonts, const QRectF &button, bool dark)
{
    // Half of the pen's 0.8 width, so the outline stays within the button's box.
    const qreal inset = 0.4;
    painter.setPen(QPen(kit_look::withAlpha(model.accent, dark ? 0.25 : 0.2), 0.8));
    painter.setBrush(kit_look::withAlpha(model.accent, dark ? 0.14 : 0.08));
    painter.drawRoundedRect(button.adjusted(inset, inset, -inset, -inset), 8, 8);
    icon_painter::paint(painter, Icon::OpenInFull,
                        QRectF(button.left() + 5, button.top() + 2.5, 16, 16), model.accent);
    // A null box means there is no count to show, and the button stays without a badge.
    const QRectF badge = badgeBox(button, model.zoomCount, fonts);
    if (badge.isNull())
        return;
    // The outline has the card's colour, which sets the badge apart from the button it overlaps.
    painter.setPen(QPen(model.cardColor, 1.5));
    painter.setBrush(model.accent);
    painter.drawRoundedRect(badge, 8, 8);
    painter.setFont(fonts.zoomCount);
    painter.setPen(model.onPrimary);
    painter.drawText(badge, Qt::AlignCenter, QString::number(model.zoomCount));
}

// Width goes to the zoom button first: content 200 wide leaves 168 for the metadata after the
// button's 26 and a gap of 6. In content narrower than 32 the metadata width is held at 0.
NodeTileFooterRow::Layout NodeTileFooterRow::layout(const NodeTileModel &model,
                                                    const NodeTileFonts &fonts, const KitLook &look,
                                                    const QRectF &content)
{
    Layout result;
    const QSizeF zoom = NodeTileZoomButton::size();
    const qreal metadataWidth = std::max<qreal>(0, content.width() - 6 - zoom.width());
    result.metadata = NodeTileMetadataBlock::layout(model, fonts, look, metadataWidth);
    // The button sets the minimum, so the footer is 21 high even without metadata and grows with
    // wrapped lines.
    result.height = std::max(zoom.height(), result.metadata.size.height());
    const qreal bottom = content.bottom();
    result.zoomButton =
        QRectF(QPointF(content.right() - zoom.width(), bottom - zoom.height()), zoom);
    // Both parts stand on the content's bottom edge, so extra metadata lines grow upwards while
    // the button stays in place.
    result.metadataBox = QRectF(content.left(), bottom - result.metadata.size.height(),
                                metadataWidth, result.metadata.size.height());
    return result;
}

void NodeTileFooterRow::paint(QPainter &painter, const NodeTileModel &model,
                              const NodeTileFonts &fonts, const KitLook &look, const Layout &layout,
                              QList<NodeTileTip> *tips)
{
    // Takes the same model that layout was given; the metadata's tooltip areas are added before
    // the button's.
    NodeTileMetadataBlock::paint(painter, model, fonts, look, layout.metadata,
                                 layout.metadataBox.topLeft(), tips);
    NodeTileZoomButton::paint(painter, model, fonts, layout.zoomButton, model.dark);
    if (tips && !model.zoomTooltip.isEmpty())
        tips->append({layout.zoomButton, model.zoomTooltip});
}
