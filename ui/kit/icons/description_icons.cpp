/*
 * Paints one glyph straight onto the caller's painter, as a letter in a bold font or as strokes
 * placed at fractions of the box. paintDescriptionIcon saves the painter, sets one round-ended pen
 * and then picks the drawing by icon. The letter cases go through paintLetter, which changes the
 * painter's font and leaves it to the surrounding save and restore to undo that. Nothing is kept
 * between calls.
 */
#include "icons/description_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

// Both flags default to off, so a caller names only the one it turns on.
struct LetterStyle
{
    bool italic = false;
    bool underline = false;
};

// A letter glyph (B, I, U) in the box.
void paintLetter(QPainter &painter, const QRectF &box, QChar letter, LetterStyle style = {})
{
    QFont font = painter.font();
    // Sizing in pixels ties the letter to the box height whatever the font's point size: a box 24
    // high gives int(20.4) = 20. The floor of 1 is there because Qt rejects a pixel size of zero
    // or less.
    font.setPixelSize(qMax(1, int(box.height() * 0.85)));
    font.setWeight(QFont::Bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, QString(letter));
}

} // namespace

void paintDescriptionIcon(QPainter &painter, DescriptionIcon icon, const QRectF &box,
                          const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The width scales both axes of the stroked icons, so they fill the box exactly only when it
    // is square. Letters take their size from the height instead.
    const qreal s = box.width();
    const qreal x = box.left();
    const qreal y = box.top();
    // The line grows with the box but stays at least 1.5 wide: a width of 18 gives 2, while 9
    // would give 1 and is raised to 1.5.
    QPen pen(color, qMax<qreal>(1.5, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case DescriptionIcon::Bold:
        paintLetter(painter, box, u'B');
        break;
    case DescriptionIcon::Italic:
        paintLetter(painter, box, u'I', {.italic = true});
        break;
    case DescriptionIcon::Underline:
        paintLetter(painter, box, u'U', {.underline = true});
        break;
    case DescriptionIcon::Link:
        // The two links overlap in the middle, the first ending at 0.54 of the width and the
        // second starting at 0.46. The corner radius is half the height, which makes the ends
        // semicircles.
        painter.drawRoundedRect(QRectF(x + s * 0.06, y + s * 0.32, s * 0.48, s * 0.36), s * 0.18,
                                s * 0.18);
        painter.drawRoundedRect(QRectF(x + s * 0.46, y + s * 0.32, s * 0.48, s * 0.36), s * 0.18,
                                s * 0.18);
        break;
    case DescriptionIcon::Expand: {
        // Two corners pointing outwards, as "open in full".
        QPainterPath path;
        path.moveTo(x + s * 0.55, y + s * 0.15);
        path.lineTo(x + s * 0.85, y + s * 0.15);
        path.lineTo(x + s * 0.85, y + s * 0.45);
        path.moveTo(x + s * 0.85, y + s * 0.15);
        path.lineTo(x + s * 0.58, y + s * 0.42);
        path.moveTo(x + s * 0.45, y + s * 0.85);
        path.lineTo(x + s * 0.15, y + s * 0.85);
        path.lineTo(x + s * 0.15, y + s * 0.55);
        path.moveTo(x + s * 0.15, y + s * 0.85);
        path.lineTo(x + s * 0.42, y + s * 0.58);
        painter.drawPath(path);
        break;
    }
    case DescriptionIcon::EditNote: {
        // Three lines of text and a pencil across the last.
        painter.drawLine(QPointF(x + s * 0.12, y + s * 0.25), QPointF(x + s * 0.7, y + s * 0.25));
        painter.drawLine(QPointF(x + s * 0.12, y + s * 0.45), QPointF(x + s * 0.6, y + s * 0.45));
        painter.drawLine(QPointF(x + s * 0.12, y + s * 0.65), QPointF(x + s * 0.38, y + s * 0.65));
        painter.drawLine(QPointF(x + s * 0.52, y + s * 0.88), QPointF(x + s * 0.9, y + s * 0.5));
        break;
    }
    case DescriptionIcon::Close:
        painter.drawLine(QPointF(x + s * 0.22, y + s * 0.22), QPointF(x + s * 0.78, y + s * 0.78));
        painter.drawLine(QPointF(x + s * 0.78, y + s * 0.22), QPointF(x + s * 0.22, y + s * 0.78));
        break;
    }
    painter.restore();
}
