/*
 * Draws the small parts of table rows and headers at places the caller gives, in colours from the
 * look or the caller. The functions keep no state of their own. Fonts come from one helper, so a
 * width from textWidth or badgeWidth matches what line or badge then draws at the same size and
 * weight. checkBox puts the painter back as it found it, while the text, avatar, badge and chip
 * functions leave their pen, brush or font set, so a caller must set its own before drawing on.
 */
#include "console/admin_table_paint.h"

#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace admin_table_paint {

namespace {

QFont tablePaintFont(const KitLook &look, qreal size, int weight)
{
    return look.font(size, weight);
}

} // namespace

QString css(const QColor &colour)
{
    // Alpha comes first, as Qt style sheets read it: red at alpha 128 becomes #80ff0000.
    return colour.name(QColor::HexArgb);
}

QString controlsCss(const KitLook &look)
{
    const QColor onPrimary = QColor::fromRgba(look.theme.onPrimary);
    // One arg call fills all eight places, so its arguments must stay in the order of the numbers;
    // %2, %4 and %5 stand in several rules and take the same value in each.
    return QStringLiteral(
               "QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
               " padding: 0 6px; font-size: %4px; selection-background-color: %5; }"
               "QLineEdit:focus { border: 1px solid %5; }"
               "QPushButton { background: %5; color: %6; border: none; border-radius: 10px;"
               " padding: 0 14px; font-size: %4px; font-weight: 600; min-height: 36px; }"
               "QPushButton:focus { border: 2px solid %7; }"
               "QPushButton:flat { background: transparent; color: %8; }"
               "QPushButton:flat:hover { color: %2; }")
        .arg(css(look.scaffold), css(look.onSurface), css(look.border()), look.scaledPx(13),
             css(look.accent), css(onPrimary), css(kit_look::withAlpha(onPrimary, 0.7)),
             css(look.muted));
}

qreal textWidth(const KitLook &look, const QString &text, qreal size, int weight)
{
    return QFontMetricsF(tablePaintFont(look, size, weight)).horizontalAdvance(text);
}

qreal badgeWidth(const KitLook &look, const QString &text)
{
    // Six pixels of room on either side: a text 30 wide gives 42. badge() centres the text in this
    // width and does not cut it.
    return textWidth(look, text, 10.5, 700) + 12;
}

void emptyText(QPainter &painter, const KitLook &look, const QRectF &box, const QString &text)
{
    painter.setFont(tablePaintFont(look, 13, 400));
    painter.setPen(look.muted);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void headerText(QPainter &painter, const KitLook &look, const QRectF &cell, const QString &text,
                Qt::Alignment align)
{
    const QFont font = tablePaintFont(look, 11.5, 600);
    painter.setFont(font);
    painter.setPen(look.muted);
    // Keeps 8 pixels free before the next column, so a cell of 100 shows 92 of title; a
    // right-aligned title uses the whole cell to end at its edge.
    const QRectF room = cell.adjusted(0, 0, align & Qt::AlignRight ? 0 : -8, 0);
    const QString shown =
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, room.width()));
    painter.drawText(room, align | Qt::AlignVCenter, shown);
}

void checkBox(QPainter &painter, const KitLook &look, const QRectF &box,
              admin_user_table::Tick tick, bool enabled)
{
    // The opacity set next would otherwise fade whatever the caller paints afterwards.
    painter.save();
    painter.setOpacity(enabled ? 1.0 : 0.4);
    // Half the 1.5 outline lies outside the path, so this inset keeps it within the box: 18
    // becomes 16.5.
    const QRectF square = box.adjusted(0.75, 0.75, -0.75, -0.75);
    if (tick == admin_user_table::Tick::Unticked) {
        painter.setPen(QPen(look.muted, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square, 4, 4);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.accent);
        painter.drawRoundedRect(square, 4, 4);
        QPen mark(QColor::fromRgba(look.theme.onPrimary), 2);
        mark.setCapStyle(Qt::RoundCap);
        mark.setJoinStyle(Qt::RoundJoin);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        const QPointF c = square.center();
        // The marks are laid out for a square of 18 and scale with it; at 16.5 the factor is about
        // 0.92, so 4.5 becomes about 4.1.
        const qreal s = square.width() / 18.0;
        if (tick == admin_user_table::Tick::Mixed) {
            painter.drawLine(QPointF(c.x() - 4.5 * s, c.y()), QPointF(c.x() + 4.5 * s, c.y()));
        } else {
            QPainterPath tickPath;
            tickPath.moveTo(c.x() - 4.5 * s, c.y());
            tickPath.lineTo(c.x() - 1.5 * s, c.y() + 3 * s);
            tickPath.lineTo(c.x() + 4.5 * s, c.y() - 3.5 * s);
            painter.drawPath(tickPath);
        }
    }
    painter.restore();
}

void avatar(QPainter &painter, const KitLook &look, const QRectF &circle, const QString &letter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit_look::withAlpha(look.accent, look.dark ? 0.22 : 0.14));
    painter.drawEllipse(circle);
    painter.setFont(tablePaintFont(look, 12.5, 700));
    painter.setPen(look.accent);
    painter.drawText(circle, Qt::AlignCenter, letter);
}

void guestAvatar(QPainter &painter, const KitLook &look, const QRectF &circle)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.divider);
    painter.drawEllipse(circle);
    // A circle of 30 gets an icon of 18.
    const qreal icon = circle.width() * 0.6;
    icon_painter::paint(
        painter, Icon::Person,
        QRectF(circle.center().x() - icon / 2, circle.center().y() - icon / 2, icon, icon),
        look.muted);
}

void badge(QPainter &painter, const KitLook &look, const QPointF &at, const QString &text,
           const QColor &colour)
{
    const QRectF box(at, QSizeF(badgeWidth(look, text), 18));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit_look::withAlpha(colour, look.dark ? 0.22 : 0.12));
    painter.drawRoundedRect(box, 9, 9);
    painter.setFont(tablePaintFont(look, 10.5, 700));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

void line(QPainter &painter, const KitLook &look, const QRectF &box, const QString &text,
          qreal size, int weight, const QColor &colour)
{
    const QFont font = tablePaintFont(look, size, weight);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(
        box, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, box.width())));
}

void twoLines(QPainter &painter, const KitLook &look, const QRectF &box, const QString &first,
              qreal firstSize, int firstWeight, const QColor &firstColour, const QString &second,
              qreal secondSize, const QColor &secondColour)
{
    const QFont top = tablePaintFont(look, firstSize, firstWeight);
    const QFont bottom = tablePaintFont(look, secondSize, 400);
    const qreal topHeight = QFontMetricsF(top).height();
    const qreal bottomHeight = QFontMetricsF(bottom).height();
    // Centres the pair as one block: heights 16 and 14 with the gap of 2 make 32, so around a
    // centre of 28 the lines start at 12 and 30.
    const qreal start = box.center().y() - (topHeight + 2 + bottomHeight) / 2;
    line(painter, look, QRectF(box.left(), start, box.width(), topHeight), first, firstSize,
         firstWeight, firstColour);
    line(painter, look, QRectF(box.left(), start + topHeight + 2, box.width(), bottomHeight),
         second, secondSize, 400, secondColour);
}

void chip(QPainter &painter, const KitLook &look, const QRectF &cell, qreal centreY, Icon icon,
          const QString &text, const QColor &colour)
{
    const QFont font = tablePaintFont(look, 11.5, 600);
    // The 30 is 8 before the icon, 14 for it, 4 up to the text and 4 after; the 8 keeps the pill
    // off the next column. A cell of 120 leaves 82 for text.
    const qreal room = std::max(0.0, cell.width() - 8 - 30);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, room);
    // Measured after the cut, so the pill fits the text shown and is at least 30 wide.
    const qreal width = QFontMetricsF(font).horizontalAdvance(shown) + 30;
    const QRectF box(cell.left(), centreY - 12, width, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit_look::withAlpha(colour, look.dark ? 0.20 : 0.10));
    painter.drawRoundedRect(box, 12, 12);
    icon_painter::paint(painter, icon, QRectF(box.left() + 8, centreY - 7, 14, 14), colour);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(box.left() + 26, box.top(), width - 26, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void iconButton(QPainter &painter, const QRectF &box, Icon icon, const QColor &colour)
{
    // Fixed size: the box only sets the centre, so a larger one for clicking does not enlarge the
    // icon.
    const qreal size = 18;
    icon_painter::paint(
        painter, icon, QRectF(box.center().x() - size / 2, box.center().y() - size / 2, size, size),
        colour);
}

} // namespace admin_table_paint
