/*
 * Keeps an on/off value and draws it as a track with a sliding disc. A tap goes through setOn,
 * which changes the value at once and gives the tween its new target, while painting follows the
 * tween's share. Only a tap calls the callback, so an owner can call setOn from its own state
 * without hearing it back.
 */
#include "selection/ui_switch.h"

#include <QPainter>

#include <cmath>

namespace {
// Room around the track for the focus frame.
constexpr qreal switchFrame = 3;

} // namespace

QColor UiSwitch::trackFill(bool on, const QColor &colour, const KitLook &look)
{
    return on ? colour : kit_look::withAlpha(look.muted, 0.35);
}

void UiSwitch::paintTrack(QPainter &painter, const QRectF &track, const QColor &fill, qreal share)
{
    // The painter belongs to the caller, so its pen, brush and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const qreal radius = track.height() / 2;
    painter.drawRoundedRect(track, radius, radius);
    // The disc keeps the full-size proportions: 11 of 15 high, 2 from the ends.
    const qreal unit = track.height() / trackSize.height();
    const qreal inset = 2 * unit;
    const qreal disc = 11 * unit;
    // At full size this is 26 - 4 - 11 = 11: the disc's left edge runs from 2 to 13, and its right
    // edge stops 2 short of the end.
    const qreal travel = track.width() - 2 * inset - disc;
    painter.setBrush(Qt::white);
    painter.drawEllipse(
        QRectF(track.left() + inset + travel * share, track.center().y() - disc / 2, disc, disc));
    painter.restore();
}

// The tween starts at the end that matches the value, so a switch built as on does not slide in
// first.
UiSwitch::UiSwitch(bool on, std::function<void(bool)> onChanged, qreal scale,
                   std::optional<QColor> colour, QWidget *parent)
    : KitWidget(parent)
    , _on(on)
    , _onChanged(std::move(onChanged))
    , _scale(scale)
    , _colour(colour)
    , _share(new KitTween(
          on ? 1 : 0, kit_motion::frameMs, [this] { update(); }, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

void UiSwitch::setOn(bool on)
{
    if (on == _on)
        return;
    _on = on;
    _share->setTarget(on ? 1 : 0);
}

void UiSwitch::setColour(std::optional<QColor> colour)
{
    _colour = colour;
    update();
}

QRectF UiSwitch::trackBox() const
{
    const QSizeF size = trackSize * _scale;
    return QRectF(QPointF(switchFrame, (height() - size.height()) / 2), size);
}

QSize UiSwitch::sizeHint() const
{
    const QSizeF size = trackSize * _scale;
    // Rounded up so that a fractional scale is not cut off: 0.8 gives 20.8 + 6, so 27 wide, and
    // the height stays 26.
    return QSize(int(std::ceil(size.width() + 2 * switchFrame)),
                 int(std::ceil(std::max(boxHeight, size.height() + 2 * switchFrame))));
}

void UiSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = _colour.value_or(look().accent);
    const qreal share = _share->value();
    const QRectF track = trackBox();
    // One share blends the fill and places the disc, so both move together.
    paintTrack(
        painter, track,
        kit_look::mix(trackFill(false, colour, look()), trackFill(true, colour, look()), share),
        share);
    paintFocusFrame(painter, track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2);
}

void UiSwitch::tapped(const QPointF &)
{
    // The value changes before the report, so isOn() already agrees inside the callback.
    setOn(!_on);
    if (_onChanged)
        _onChanged(_on);
}

KitAccessibility UiSwitch::accessibility() const
{
    // Named by its owner (a label beside it, or the tooltip).
    KitAccessibility facts;
    facts.role = QAccessible::CheckBox;
    facts.checked = _on;
    facts.pressable = true;
    return facts;
}
