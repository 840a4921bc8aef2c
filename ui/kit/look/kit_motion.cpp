/*
 * Moves a number to its target with a Qt animation, or at once when motion is off. Both ways end
 * in the step callback, so a control repaints from value() without knowing which was taken.
 */
#include "look/kit_motion.h"

#include <QApplication>
#include <QVariantAnimation>

namespace kit_motion {

namespace {
bool s_enabled = true;
}

// Also off when the application has animated effects off, as the widget tests set it.
bool enabled()
{
    return s_enabled && QApplication::isEffectEnabled(Qt::UI_General);
}

void setEnabled(bool on)
{
    s_enabled = on;
}

} // namespace kit_motion

KitTween::KitTween(qreal value, int durationMs, std::function<void()> onStep, QObject *parent,
                   QEasingCurve curve)
    : QObject(parent)
    , _value(value)
    , _target(value)
    , _durationMs(durationMs)
    , _onStep(std::move(onStep))
    , _animation(new QVariantAnimation(this))
{
    _animation->setDuration(durationMs);
    _animation->setEasingCurve(curve);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _value = v.toReal();
        if (_onStep)
            _onStep();
    });
}

void KitTween::setTarget(qreal target)
{
    // Compared with the target, not the current value, so repeating a call mid-move does not
    // restart it. The + 1 is there because qFuzzyCompare is unreliable next to 0.
    if (qFuzzyCompare(target + 1, _target + 1))
        return;
    _target = target;
    if (!kit_motion::enabled() || _durationMs <= 0) {
        jumpTo(target);
        return;
    }
    _animation->stop();
    // A move turned round at 0.4 runs on from 0.4, without a visible jump.
    _animation->setStartValue(_value);
    _animation->setEndValue(target);
    _animation->start();
}

void KitTween::jumpTo(qreal value)
{
    _animation->stop();
    _target = value;
    _value = value;
    if (_onStep)
        _onStep();
}
