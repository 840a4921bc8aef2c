/*
 * Draws a circular progress indicator with an optional pace tick and a label beside it, and holds
 * the fraction helpers for clamping and percentages. UiProgressRing::partsFor() clamps the
 * progress and picks the colours, which go into a UiProgressRingPainter that works out the
 * geometry and paints. The static paintInto() joins ring and label for a caller's painter, and the
 * widget's own paint event uses it too.
 */
#include "progress/ui_progress_ring.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit_progress {

qreal clampFraction(qreal value)
{
    // NaN has to be caught first: its comparisons are all false, so std::clamp would hand it back
    // unchanged.
    if (std::isnan(value))
        return 0;
    return std::clamp<qreal>(value, 0, 1);
}

// Rounds halves up, so 0.125 gives 13 and 0.124 gives 12. Nothing is clamped here: 1.2 would give
// 120, so callers pass fractions that went through clampFraction().
int percentOf(qreal fraction)
{
    // A small allowance keeps products such as 0.125 × 100 on their half.
    return int(std::floor(fraction * 100 + 0.5 + 1e-9));
}

} // namespace kit_progress

namespace {
constexpr qreal strokeWidth = 3;
constexpr qreal tickWidth = 1.5;
constexpr qreal labelGap = 5;
constexpr qreal labelPx = 11;
} // namespace

UiProgressRingPainter::Geometry UiProgressRingPainter::geometry(const QSizeF &size) const
{
    Geometry g;
    g.centre = QPointF(size.width() / 2, size.height() / 2);
    // The pen is centred on the radius, so half its width is taken off on each side: a size of 20
    // gives 8.5, and the stroke reaches exactly 10.
    g.radius = (std::min(size.width(), size.height()) - strokeWidth) / 2;
    // Progress is used as given, unlike the pace below, so it must already be clamped.
    g.sweepDegrees = progress > 0 ? progress * 360.0 : 0;
    if (pace) {
        // A quarter turn is subtracted to start at twelve o'clock. As y grows downwards, larger
        // angles run clockwise: pace 0 points up and 0.25 points right.
        const qreal angle = kit_progress::clampFraction(*pace) * 2 * M_PI - M_PI / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        g.tick = QLineF(g.centre + dir * (g.radius - 3), g.centre + dir * (g.radius + 3));
    }
    return g;
}

void UiProgressRingPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const Geometry g = geometry(size);
    // A box whose smaller side is no more than the stroke width has no room for a ring.
    if (g.radius <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(trackColor, strokeWidth));
    painter.drawEllipse(g.centre, g.radius, g.radius);
    if (g.sweepDegrees > 0) {
        painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(g.centre.x() - g.radius, g.centre.y() - g.radius, 2 * g.radius,
                         2 * g.radius);
        // Qt counts sixteenths of a degree, counter-clockwise from three o'clock.
        painter.drawArc(box, 90 * 16, -int(std::lround(g.sweepDegrees * 16)));
    }
    // Drawn last so that the tick stays visible on top of the arc.
    if (g.tick) {
        painter.setPen(QPen(tickColor, tickWidth));
        painter.drawLine(*g.tick);
    }
    painter.restore();
}

bool UiProgressRingPainter::shouldRepaint(const UiProgressRingPainter &old) const
{
    return progress != old.progress || pace != old.pace || color != old.color ||
           trackColor != old.trackColor || tickColor != old.tickColor;
}

UiProgressRing::Parts UiProgressRing::partsFor(qreal progress, bool behind, const KitLook &look)
{
    Parts parts;
    parts.progress = kit_progress::clampFraction(progress);
    parts.complete = parts.progress >= 1;
    // Complete comes before behind, so a finished ring never shows the warning colour.
    parts.ring = parts.complete ? look.success : behind ? look.warning : look.accent;
    // The track is a faint form of the ring's own colour and so changes with its state.
    parts.track = kit_look::withAlpha(parts.ring, 0.25);
    parts.tick = look.muted;
    parts.label = behind && !parts.complete ? look.warning : look.muted;
    return parts;
}

QSizeF UiProgressRing::sizeFor(const QString &label, const KitLook &look, qreal size)
{
    const QFontMetricsF metrics(look.font(labelPx, 600));
    // An empty label takes no gap either. A ring of 20 with a label 30 wide measures 20 + 5 + 30 =
    // 55.
    const qreal text = label.isEmpty() ? 0 : labelGap + metrics.horizontalAdvance(label);
    return QSizeF(size + text, std::max(size, metrics.height()));
}

qreal UiProgressRing::paintInto(QPainter &painter, const QPointF &topLeft, qreal progress,
                                std::optional<qreal> pace, bool behind, const QString &label,
                                const KitLook &look, qreal size)
{
    const Parts parts = partsFor(progress, behind, look);
    const QSizeF whole = sizeFor(label, look, size);
    painter.save();
    // Centres the ring in the row when the label's line is taller: a ring of 12 beside a line of
    // 14 moves down by 1.
    painter.translate(topLeft.x(), topLeft.y() + (whole.height() - size) / 2);
    UiProgressRingPainter{parts.progress, pace, parts.ring, parts.track, parts.tick}.paint(
        painter, QSizeF(size, size));
    painter.restore();
    if (!label.isEmpty()) {
        painter.save();
        painter.setFont(look.font(labelPx, 600));
        painter.setPen(parts.label);
        painter.drawText(QRectF(topLeft.x() + size + labelGap, topLeft.y(),
                                whole.width() - size - labelGap, whole.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.restore();
    }
    // The width taken, gap and label included, lets a caller place the next thing beside it.
    return whole.width();
}

UiProgressRing::UiProgressRing(qreal progress, const QString &label, std::optional<qreal> pace,
                               bool behind, const QString &tooltip, qreal size, QWidget *parent)
    : KitWidget(parent)
    , _progress(progress)
    , _label(label)
    , _pace(pace)
    , _behind(behind)
    , _size(size)
{
    setToolTip(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _rebuild();
}

void UiProgressRing::setValues(qreal progress, const QString &label, std::optional<qreal> pace,
                               bool behind, const QString &tooltip)
{
    // Compared before _label is overwritten. Of the values set here only the label affects the
    // size, so other changes need no new layout.
    const bool labelChanged = label != _label;
    _progress = progress;
    _label = label;
    _pace = pace;
    _behind = behind;
    setToolTip(tooltip);
    if (labelChanged)
        updateGeometry();
    _rebuild();
}

void UiProgressRing::_rebuild()
{
    const Parts parts = partsFor(_progress, _behind, look());
    const UiProgressRingPainter next{parts.progress, _pace, parts.ring, parts.track, parts.tick};
    // _painter still holds the previous state here and is replaced only after the comparison;
    // paintEvent() works from the raw members instead.
    const bool repaint = next.shouldRepaint(_painter);
    _painter = next;
    if (repaint)
        update();
}

void UiProgressRing::lookChanged()
{
    _rebuild();
}

QSize UiProgressRing::sizeHint() const
{
    // toSize() rounds to the nearest pixel and may lose a fraction, which the extra pixel makes up
    // for: 55.4 becomes 55, then 56.
    return sizeFor(_label, look(), _size).toSize() + QSize(1, 0);
}

void UiProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Centres the whole row in the widget; paintInto() then centres the ring within that row.
    paintInto(painter, QPointF(0, (height() - sizeFor(_label, look(), _size).height()) / 2),
              _progress, _pace, _behind, _label, look(), _size);
}

KitAccessibility UiProgressRing::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ProgressBar;
    facts.name = _label;
    return facts;
}
