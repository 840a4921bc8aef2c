/*
 * Draws a percent slider and turns pointer positions and keys into steps of 5. Presses, drags and
 * keys all end in _moveTo(), which stores the value, repaints and reports it, while setValue()
 * takes a value from outside without reporting. Drawing and hit testing share trackLeft() and
 * trackRight(), so the thumb lands on the step nearest to the pointer.
 */
#include "detail/goal_percent_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal sliderThumbRadius = 8;
constexpr qreal sliderTrackHeight = 4;

} // namespace

// On a track from 0 to 100, x = 47 gives 0.47 * 100 / 5 = 9.4, rounded to 9, so 45. Points beyond
// the ends are clamped to 0 or 100.
int GoalPercentSlider::positionAt(qreal x, qreal left, qreal right)
{
    // A widget too narrow for a track would otherwise divide by zero or a negative width.
    if (right <= left)
        return 0;
    const qreal fraction = std::clamp((x - left) / (right - left), 0.0, 1.0);
    return int(std::lround(fraction * 100 / step)) * step;
}

int GoalPercentSlider::stepFrom(int value, bool up)
{
    // Rounds down to a step. For 40 this is 40 itself, so down has to subtract a full step to
    // reach 35, and up gives 45. Going up from 100 gives 105, which the clamp brings back to 100.
    const int below = int(std::floor(value / double(step))) * step;
    const int next = up ? below + step : (below == value ? value - step : below);
    return std::clamp(next, 0, 100);
}

GoalPercentSlider::GoalPercentSlider(int value, std::function<void(int)> onChanged, QWidget *parent)
    : KitWidget(parent)
    , _value(std::clamp(value, 0, 100))
    , _onChanged(std::move(onChanged))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTappable(true);
}

// As the callback is not run, the owner can pass back a value it was just told without starting a
// loop.
void GoalPercentSlider::setValue(int value)
{
    value = std::clamp(value, 0, 100);
    if (value == _value)
        return;
    _value = value;
    update();
}

qreal GoalPercentSlider::trackLeft() const
{
    // The inset of 8 + 2 keeps the thumb 2 pixels off the edge when it stands at 0; trackRight()
    // does the same for 100.
    return sliderThumbRadius + 2;
}

qreal GoalPercentSlider::trackRight() const
{
    return width() - sliderThumbRadius - 2;
}

QSize GoalPercentSlider::sizeHint() const
{
    return QSize(200, 28);
}

void GoalPercentSlider::_moveTo(int position)
{
    // A drag yields many moves within one step; only the first that reaches a new step is
    // reported.
    if (position == _value)
        return;
    // The value is stored before the callback runs, so value() is already right if the callback
    // asks for it.
    _value = position;
    update();
    if (_onChanged)
        _onChanged(position);
}

void GoalPercentSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    const qreal middle = height() / 2.0;
    const qreal left = trackLeft();
    const qreal right = trackRight();
    // The raw value is used, so a 37 set from outside stands between the ticks of 35 and 40.
    const qreal x = left + (right - left) * _value / 100.0;
    const QRectF track(left, middle - sliderTrackHeight / 2, right - left, sliderTrackHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(kit_look::withAlpha(kit.accent, 0.24));
    p.drawRoundedRect(track, 2, 2);
    p.setBrush(kit.accent);
    p.drawRoundedRect(QRectF(left, track.top(), x - left, sliderTrackHeight), 2, 2);
    // The steps as faint ticks on the track.
    p.setBrush(kit_look::withAlpha(kit.dark ? Qt::black : Qt::white, 0.55));
    // Ticks run from 5 to 95; the two ends get none.
    for (int tick = step; tick < 100; tick += step)
        p.drawEllipse(QPointF(left + (right - left) * tick / 100.0, middle), 1, 1);
    // The ring is drawn before the thumb, so the thumb lies on top of it.
    if (hasFocus()) {
        p.setBrush(kit_look::withAlpha(kit.accent, 0.18));
        p.drawEllipse(QPointF(x, middle), sliderThumbRadius + 5, sliderThumbRadius + 5);
    }
    p.setBrush(kit.accent);
    p.drawEllipse(QPointF(x, middle), sliderThumbRadius, sliderThumbRadius);
}

void GoalPercentSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return KitWidget::mousePressEvent(event);
    _dragging = true;
    setFocus(Qt::MouseFocusReason);
    // A press moves the thumb at once, even without a drag.
    _moveTo(positionAt(event->position().x(), trackLeft(), trackRight()));
}

void GoalPercentSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Qt keeps sending moves to the pressed widget when the pointer leaves it, and positionAt()
    // then holds the value at 0 or 100.
    if (_dragging)
        _moveTo(positionAt(event->position().x(), trackLeft(), trackRight()));
}

void GoalPercentSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        _dragging = false;
}

void GoalPercentSlider::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        _moveTo(stepFrom(_value, true));
        return;
    case Qt::Key_Left:
    case Qt::Key_Down:
        _moveTo(stepFrom(_value, false));
        return;
    case Qt::Key_Home:
        _moveTo(0);
        return;
    case Qt::Key_End:
        _moveTo(100);
        return;
    default:
        // Other keys go to the base class, so its own key handling still works.
        KitWidget::keyPressEvent(event);
    }
}
