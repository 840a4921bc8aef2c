#pragma once

#include <QEasingCurve>
#include <QObject>

#include <functional>

class QVariantAnimation;

// The one way the shared controls animate. Tests and the screen renderer switch motion off, so
// every control shows its settled state at once.
namespace kit_motion {

// The controls' durations in milliseconds.
constexpr int hintMs = 120;
constexpr int frameMs = 150;
constexpr int openMs = 180;

bool enabled();
void setEnabled(bool on);

} // namespace kit_motion

// A number that moves towards its target over a duration and reports every step; with motion
// off (or a duration of 0) it jumps. Owned by the control it animates.
class KitTween : public QObject
{
    Q_OBJECT

public:
    KitTween(qreal value, int durationMs, std::function<void()> onStep, QObject *parent,
             QEasingCurve curve = QEasingCurve::Linear);

    qreal value() const { return _value; }
    qreal target() const { return _target; }
    // Starts moving from the current value; the same target again changes nothing.
    void setTarget(qreal target);
    // Moves at once, stopping a running move.
    void jumpTo(qreal value);

private:
    qreal _value;
    qreal _target;
    int _durationMs;
    std::function<void()> _onStep;
    QVariantAnimation *_animation;
};
