/*
 * Draws the word mark as two pieces of text in different weights with a curved stroke over them.
 * The text keeps a fixed pixel size and is only centred in the canvas height, while the stroke's
 * points and thickness scale with that height. The canvas width is not read.
 */
#include "brand/wexo_logo_painter.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

void WexoLogoPainter::paint(QPainter &p, QSizeF size) const
{
    const qreal h = size.height();
    const QColor brand = QColor::fromRgba(brandColor);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QFont heavy = p.font();
    heavy.setPixelSize(22);
    heavy.setWeight(QFont::Black);
    QFont semi = heavy;
    semi.setWeight(QFont::DemiBold);
    const QString first = QStringLiteral("W");
    const QString rest = QStringLiteral("exo");
    const QFontMetricsF heavyMetrics(heavy);
    const QFontMetricsF semiMetrics(semi);
    const qreal textHeight = std::max(heavyMetrics.height(), semiMetrics.height());
    // Both pieces hang from one top, each lowered by its own ascent because drawText takes the
    // baseline.
    const qreal top = (h - textHeight) / 2;
    p.setPen(brand);
    p.setFont(heavy);
    p.drawText(QPointF(0, top + heavyMetrics.ascent()), first);
    p.setFont(semi);
    p.drawText(QPointF(heavyMetrics.horizontalAdvance(first), top + semiMetrics.ascent()), rest);

    QPainterPath swoosh;
    // At a height of 36 the curve runs from (1.8, 25.92) to (55.8, 7.92) with a pen 2.88 wide.
    swoosh.moveTo(0.05 * h, 0.72 * h);
    swoosh.quadTo(0.75 * h, 0.05 * h, 1.55 * h, 0.22 * h);
    p.setPen(QPen(brand, 0.08 * h, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(swoosh);
    p.restore();
}
