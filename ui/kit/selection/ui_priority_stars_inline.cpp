/*
 * Shows a value as three stars and reports the value the user asks for by tap, digit key or
 * accessible press. These routes share tapResult, so choosing the current value again reports 0.
 * The widget does not change its own value on input: the owner has to pass the new one to setValue
 * before the stars show it.
 */
#include "selection/ui_priority_stars_inline.h"

#include "icons/icon_painter.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

QList<UiPriorityStarsInline::Star> UiPriorityStarsInline::starsFor(int value, const KitLook &look)
{
    QList<Star> stars;
    // Value 2 gives filled, filled, outline. Values below 1 fill none and values above 3 fill all
    // three.
    for (int n = 1; n <= 3; ++n)
        stars.append(value >= n ? Star{true, look.warning}
                                : Star{false, kit_look::withAlpha(look.muted, 0.5)});
    return stars;
}

int UiPriorityStarsInline::tapResult(int value, int n)
{
    // With value 2, star 2 reports 0, star 1 reports 1 and star 3 reports 3.
    return value == n ? 0 : n;
}

UiPriorityStarsInline::UiPriorityStarsInline(int value, std::function<void(int)> onChanged,
                                             QWidget *parent)
    : KitWidget(parent)
    , _value(value)
    , _onChanged(std::move(onChanged))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
    // Called directly so that the tooltip is set from the start, not just after a change of look.
    lookChanged();
}

void UiPriorityStarsInline::lookChanged()
{
    setToolTip(look().text(QStringLiteral("node_tile_priority")));
}

void UiPriorityStarsInline::setValue(int value)
{
    if (value == _value)
        return;
    _value = value;
    update();
}

QRectF UiPriorityStarsInline::starBox(int n) const
{
    // A side is 17 + 2 * 2 = 21 px, so the boxes start at x = 0, 21 and 42 and leave no dead gap
    // between stars.
    const qreal side = starPx + 2 * inset;
    return QRectF((n - 1) * side, (height() - side) / 2, side, side);
}

QSize UiPriorityStarsInline::sizeHint() const
{
    const int side = int(std::ceil(starPx + 2 * inset));
    return QSize(3 * side, side);
}

void UiPriorityStarsInline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusFrame(painter, QRectF(rect()), 6);
    const QList<Star> stars = starsFor(_value, look());
    for (int n = 1; n <= 3; ++n) {
        // The icon takes the inner 17 px; the inset around it still belongs to the star's tap
        // area.
        const QRectF box = starBox(n).adjusted(inset, inset, -inset, -inset);
        icon_painter::paint(painter, stars[n - 1].filled ? Icon::Star : Icon::StarOutline, box,
                            stars[n - 1].colour);
    }
}

void UiPriorityStarsInline::tapped(const QPointF &point)
{
    for (int n = 1; n <= 3; ++n) {
        if (starBox(n).contains(point)) {
            if (_onChanged)
                _onChanged(tapResult(_value, n));
            return;
        }
    }
}

void UiPriorityStarsInline::keyPressEvent(QKeyEvent *event)
{
    // The digits 0 to 3 set the priority from the keyboard.
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_3) {
        event->accept();
        const int n = event->key() - Qt::Key_0;
        // A digit acts like a tap: 2 pressed at value 2 clears it.
        if (_onChanged)
            _onChanged(n == 0 ? 0 : tapResult(_value, n));
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // These keys name no star, so they are left to the parent and kept from the base class's
        // handler.
        event->ignore();
        return;
    }
    KitWidget::keyPressEvent(event);
}

KitAccessibility UiPriorityStarsInline::accessibility() const
{
    // Named by its tooltip; each star is a choice of its own.
    KitAccessibility facts;
    facts.role = QAccessible::Grouping;
    facts.description = QString::number(_value);
    return facts;
}

int UiPriorityStarsInline::accessibleChildCount() const
{
    return 3;
}

KitAccessibility UiPriorityStarsInline::accessibleChild(int index) const
{
    const int n = index + 1;
    KitAccessibility facts;
    facts.role = QAccessible::RadioButton;
    facts.name = QString::number(n);
    // Just the star equal to the value is checked, not every filled one: value 2 checks the second
    // alone.
    facts.checked = _value == n;
    facts.pressable = true;
    return facts;
}

QRect UiPriorityStarsInline::accessibleChildRect(int index) const
{
    return starBox(index + 1).toAlignedRect();
}

bool UiPriorityStarsInline::accessiblePressChild(int index)
{
    // The index counts from 0 while stars count from 1; without a callback the press is reported
    // as not done.
    if (index < 0 || index > 2 || !_onChanged)
        return false;
    _onChanged(tapResult(_value, index + 1));
    return true;
}
