/*
 * Paints the day's track from a TimeRailModel and answers the mouse on it. setModel stores the
 * model and colours and asks for a repaint only when the picture changes. Painting, tooltips, the
 * cursor and taps all take their rectangles from geometry, which derives them from the current
 * size, so what is hit is what is drawn. A tap is a left press and release on the same block, and
 * it hands that block's meeting to onBlockTapped.
 */
#include "home/time_rail/time_rail_track.h"

#include "look/kit_look.h"
#include "progress/ui_hatch_pattern.h"
#include "theme/color_utils.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

QColor timeRailAlpha(const QColor &colour, qreal alpha)
{
    QColor c = colour;
    c.setAlphaF(float(alpha));
    return c;
}

// Everything the picture depends on, so that an equal rebuild is not painted again.
QString timeRailPaintKey(const TimeRailModel &m)
{
    // The now minute counts only while its line is shown, so on other days the passing of time
    // causes no repaint. Anything newly painted from the model has to be added here, or its
    // changes would not appear.
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|")
                      .arg(m.inputs.railStartHour)
                      .arg(m.spanHours)
                      .arg(m.inputs.workStartHour)
                      .arg(m.inputs.workEndHour)
                      .arg(m.showNowLine ? m.nowMinute : -999)
                      .arg(m.inputs.texts.isGerman());
    for (const RailBlock &b : m.blocks)
        key += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9;")
                   .arg(b.meeting.id, b.meeting.title, b.meeting.color.value_or(QString()))
                   .arg(b.startMinute)
                   .arg(b.endMinute)
                   .arg(b.column)
                   .arg(b.columnCount)
                   .arg(b.meeting.isTentative)
                   .arg(b.meeting.startTime.toMSecsSinceEpoch() ^
                        b.meeting.endTime.toMSecsSinceEpoch());
    return key;
}

QFont timeRailFont(const TimeRailTrack::Colours &colours, qreal px, int weight)
{
    QFont font(colours.fontFamily);
    font.setPixelSize(kit_look::scaled(px, colours.textScale));
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

TimeRailTrack::TimeRailTrack(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("timeRailTrack"));
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on plain hovering.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TimeRailTrack::setModel(const TimeRailModel &model, const Colours &colours)
{
    const QString key = timeRailPaintKey(model);
    const bool changed = key != _paintKey || !(colours == _colours);
    // The model is kept even when the picture is the same, because tooltips and taps use values
    // that are not in the key, such as workBandTooltip.
    _model = model;
    _colours = colours;
    _paintKey = key;
    if (changed)
        update();
}

QRectF TimeRailTrack::trackRect() const
{
    // The labels take the 10.6 px under the track.
    return QRectF(0, 0, width(), TimeRailModel::trackHeightFor(height()));
}

// Computed at each call and not cached, so a resize or a new model needs no invalidation.
TimeRailModel::Track TimeRailTrack::geometry() const
{
    const QRectF track = trackRect();
    return _model.track(track.width(), track.height());
}

// Returns an index into _model.blocks, or -1. Points in the label row below the track are turned
// away first.
int TimeRailTrack::_blockAt(const QPoint &point) const
{
    if (!trackRect().contains(point))
        return -1;
    return TimeRailModel::blockAt(geometry(), point);
}

// Blocks are asked before the work band because they are drawn over it. A point on neither gives
// an empty text.
QString TimeRailTrack::toolTipAt(const QPoint &point) const
{
    const int block = _blockAt(point);
    if (block >= 0)
        return TimeRailModel::blockTooltip(_model.blocks.at(block).meeting, _model.inputs.texts);
    const TimeRailModel::Track track = geometry();
    if (track.band && track.band->contains(point))
        return _model.workBandTooltip;
    return {};
}

bool TimeRailTrack::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        // An empty text also takes down a tooltip left over from the place the mouse was before.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void TimeRailTrack::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(_blockAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor
                                                         : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void TimeRailTrack::mousePressEvent(QMouseEvent *event)
{
    // Any other button records -1, so a later release finds no pressed block to match.
    _pressedBlock = event->button() == Qt::LeftButton ? _blockAt(event->position().toPoint()) : -1;
    QWidget::mousePressEvent(event);
}

void TimeRailTrack::mouseReleaseEvent(QMouseEvent *event)
{
    const int block = _blockAt(event->position().toPoint());
    // Pressing on block 2 and releasing on block 3 does nothing. The test for block >= 0 is needed
    // because a press and a release on empty track both give -1, which would count as equal.
    if (event->button() == Qt::LeftButton && block >= 0 && block == _pressedBlock && onBlockTapped)
        onBlockTapped(_model.blocks.at(block).meeting);
    _pressedBlock = -1;
    QWidget::mouseReleaseEvent(event);
}

// The order is the layering: shading, work band, grid lines, blocks, now line, then the border and
// the labels outside the clip.
void TimeRailTrack::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Colours &c = _colours;
    const QRectF box = trackRect();
    const TimeRailModel::Track tr = geometry();

    // The framed box, and the track clipped to its rounded inside.
    QPainterPath frame;
    frame.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(frame, c.frame);
    // The saved state is the one without the clip; the restore after the now line brings it back.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    p.setClipPath(clip);

    for (const QRectF &strip : tr.shading) {
        p.fillRect(strip, timeRailAlpha(c.shade, 0.06));
        p.save();
        // The hatch is given only a size and so starts at the origin, which is moved to the
        // strip's corner; the restore keeps the shift from adding up over the strips.
        p.translate(strip.topLeft());
        HatchPainter{timeRailAlpha(c.shade, c.dark ? 0.16 : 0.12), 6, 1, 0}.paint(p, strip.size());
        p.restore();
    }
    if (tr.band) {
        p.fillRect(*tr.band, timeRailAlpha(c.rail, c.dark ? 0.22 : 0.16));
        const QColor edge = timeRailAlpha(c.rail, c.dark ? 0.75 : 0.6);
        // Both edge lines lie inside the band: the right one begins 1 px before its end.
        p.fillRect(QRectF(tr.band->left(), 0, 1, tr.height), edge);
        p.fillRect(QRectF(tr.band->right() - 1, 0, 1, tr.height), edge);
    }
    // Half-hour lines stop 4 px short of the top and bottom, unlike the full-height hour lines.
    // The max keeps their height from turning negative on a track lower than 8 px.
    for (qreal x : tr.halfHourXs)
        p.fillRect(QRectF(x, 4, 1, std::max<qreal>(0, tr.height - 8)), timeRailAlpha(c.grid, 0.45));
    for (qreal x : tr.hourXs)
        p.fillRect(QRectF(x, 0, 1, tr.height), c.grid);

    for (const TimeRailModel::BlockBox &b : tr.blocks) {
        // A box carries only geometry; its index leads back to the meeting in the model, so both
        // must come from the same model.
        const Meeting &meeting = _model.blocks.at(b.index).meeting;
        const QColor colour = QColor::fromRgba(color_utils::hexToColor(meeting.color));
        const bool tentative = meeting.isTentative;
        // A meeting that found no lane gets a plain bar, fainter when tentative, without shadow,
        // outline or title.
        if (b.overflow) {
            QPainterPath bar;
            bar.addRoundedRect(b.rect, 4, 4);
            p.fillPath(bar, timeRailAlpha(colour, tentative ? 0.45 : 0.9));
            continue;
        }
        QPainterPath shape;
        shape.addRoundedRect(b.rect, 4, 4);
        p.fillPath(shape.translated(0, 1), QColor(0, 0, 0, c.dark ? 50 : 18));
        const qreal fill = c.dark ? (tentative ? 0.14 : 0.32) : (tentative ? 0.07 : 0.18);
        // The frame colour goes under the tint, which at 0.07 to 0.32 opacity would otherwise let
        // the grid lines and the shadow show through.
        p.fillPath(shape, c.frame);
        p.fillPath(shape, timeRailAlpha(colour, fill));
        if (tentative) {
            p.save();
            p.translate(b.rect.topLeft());
            HatchPainter{timeRailAlpha(colour, c.dark ? 0.55 : 0.4), 5, 1.2, 4}.paint(
                p, b.rect.size());
            p.restore();
        }
        p.setPen(QPen(timeRailAlpha(colour, c.dark ? 0.75 : 0.6), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        const QRectF text = b.rect.adjusted(b.paddingX, 0, -b.paddingX, 0);
        // With a padding of 4.5 px on each side, a block has to be wider than 13 px to show its
        // title at all.
        if (text.width() > 4) {
            const QFont font = timeRailFont(c, b.fontPx, 600);
            p.setFont(font);
            p.setPen(c.title);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(font).elidedText(meeting.title, Qt::ElideRight, text.width()));
        }
    }

    if (tr.nowX) {
        // The middle of the 1.5 px line, on which the glow and the dot are centred.
        const qreal x = *tr.nowX + 0.75;
        // The glow: a few wider translucent strokes under the line.
        for (const auto &[w, a] : {std::pair{6.0, 0.12}, {4.0, 0.2}, {2.5, 0.3}})
            p.fillRect(QRectF(x - w / 2, 0, w, tr.height), timeRailAlpha(c.danger, a));
        p.fillRect(QRectF(*tr.nowX, 0, 1.5, tr.height), c.danger);
        p.setPen(Qt::NoPen);
        // Two halos under the solid dot. With the centre at y = 2.5 the larger one would reach up
        // to -2, so the clip cuts off its top.
        for (const auto &[r, a] : {std::pair{4.5, 0.25}, {3.5, 0.45}}) {
            p.setBrush(timeRailAlpha(c.danger, a));
            p.drawEllipse(QPointF(x, 2.5), r, r);
        }
        p.setBrush(c.danger);
        p.drawEllipse(QPointF(x, 2.5), 2.25, 2.25);
    }
    // The clip has to end here: the border runs along the clip's outside and the labels lie below
    // the track, so both would be cut.
    p.restore();
    p.setPen(QPen(c.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);

    // Hour labels: the first at the left edge, the last at the right, the rest centred.
    const QFont labelFont = timeRailFont(c, 8.5, 500);
    p.setFont(labelFont);
    p.setPen(c.label);
    const qreal top = box.bottom() + labelGap;
    const int last = int(_model.hourLabels.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const QString &label = _model.hourLabels.at(i);
        // An empty label is skipped but keeps its place in the count, so the others stay at their
        // hours.
        if (label.isEmpty())
            continue;
        // Places the labels evenly: with 25 labels on 480 px, the one at index 6 stands at 6 / 24
        // × 480 = 120. A single label makes last 0, and the check avoids dividing by it.
        const qreal x = last > 0 ? qreal(i) / last * box.width() : 0;
        const qreal w = QFontMetricsF(labelFont).horizontalAdvance(label) + 2;
        qreal left = x - w / 2;
        // Centred on the edges, the outer labels would lose half their width outside the widget.
        // The first index is tested first, so a single label goes to the left.
        if (i == 0)
            left = 0;
        else if (i == last)
            left = box.width() - w;
        p.drawText(QRectF(left, top, w, labelRowHeight + 2), Qt::AlignCenter, label);
    }
}
