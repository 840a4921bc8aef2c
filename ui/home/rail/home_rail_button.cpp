/*
 * Paints a rail button from its icon, active flag and two colours, and runs a callback when its
 * square is tapped. square() is the common measure for the tooltip, the painting and the tap test,
 * so moving it moves all three. The setters for icon, state and colours repaint only on a real
 * change.
 */
#include "home/rail/home_rail_button.h"

#include "icons/icon_painter.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

HomeRailButton::HomeRailButton(Icon icon, const QString &label, std::function<void()> onTap,
                               QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _label(label)
    , _onTap(std::move(onTap))
{
    setTappable(true);
    setFixedSize(railWidth, 40);
    setAccessibleName(label);
}

void HomeRailButton::setIcon(Icon icon)
{
    if (icon != _icon) {
        _icon = icon;
        update();
    }
}

void HomeRailButton::setLabel(const QString &label)
{
    // No repaint is needed, as the label is not painted; it appears only in the tooltip and the
    // accessible facts.
    _label = label;
    setAccessibleName(label);
}

void HomeRailButton::setActive(bool active)
{
    if (active != _active) {
        _active = active;
        update();
    }
}

void HomeRailButton::setColours(const QColor &active, const QColor &inactive)
{
    if (active == _activeColour && inactive == _inactiveColour)
        return;
    _activeColour = active;
    _inactiveColour = inactive;
    update();
}

QRectF HomeRailButton::square() const
{
    // At the width of 60 the square runs from 10 to 50, which leaves 10 px on the left for the
    // marker.
    return QRectF((width() - 40) / 2.0, 0, 40, 40);
}

bool HomeRailButton::event(QEvent *event)
{
    // The label shows above the button, where it covers no neighbour of the rail.
    if (event->type() == QEvent::ToolTip) {
        const QPoint above = mapToGlobal(QPoint(int(square().left()), -30));
        QToolTip::showText(above, _label, this);
        return true;
    }
    return KitWidget::event(event);
}

void HomeRailButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square();
    QColor fill = _active ? kit_look::withAlpha(_activeColour, 0.12) : QColor(Qt::transparent);
    if (!_active && isHovered())
        fill = kit_look::withAlpha(_inactiveColour, 0.1);
    KitWidget::paintFrame(p, box, 10, fill, Qt::transparent);
    icon_painter::paint(p, _icon, QRectF(box.center() - QPointF(9.5, 9.5), QSizeF(19, 19)),
                        _active ? _activeColour : _inactiveColour);
    if (_active) {
        QPainterPath marker;
        const QRectF bar(box.left() - 7, box.center().y() - 10, 2.5, 20);
        // The shape starts 2 px left of the bar and is clipped to it, which cuts off the left
        // rounding: with the square at 10, the bar runs from 3 to 5.5, straight on the left and
        // round on the right.
        marker.addRoundedRect(bar.adjusted(-2, 0, 0, 0), 2, 2);
        p.save();
        p.setClipRect(bar);
        p.fillPath(marker, _activeColour);
        p.restore();
    }
    paintFocusFrame(p, box, 10);
}

void HomeRailButton::tapped(const QPointF &point)
{
    // The widget is wider than the square, so taps in its margins are dropped, with 2 px of slack:
    // from 8 to 52 across.
    if (square().adjusted(-2, -2, 2, 2).contains(point) && _onTap)
        _onTap();
}

KitAccessibility HomeRailButton::accessibility() const
{
    // The section shown is the pressed one; the others, and the actions, are plain buttons.
    KitAccessibility facts;
    facts.role = QAccessible::Button;
    facts.name = _label;
    facts.checked = _active ? std::optional<bool>(true) : std::nullopt;
    facts.pressable = true;
    return facts;
}
