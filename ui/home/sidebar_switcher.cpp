/*
 * Replaces one child widget with another, animated when motion is enabled. show() turns the
 * current content into the leaving one, builds the new one and starts the animation; each tick
 * sets _progress, from which _place works out both positions and opacities, and _finish drops the
 * old content. A new key during a switch deletes the content still leaving, so there are at most
 * two.
 */
#include "home/sidebar_switcher.h"

#include "look/kit_motion.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

void setOpacity(QWidget *widget, std::optional<qreal> opacity)
{
    // No value means fully opaque: the effect is removed, so the widget paints directly again.
    if (!opacity) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(*opacity);
}

int widthOf(const QWidget *widget)
{
    return widget ? std::max(widget->sizeHint().width(), widget->minimumWidth()) : 0;
}

} // namespace

SidebarSwitcher::SidebarSwitcher(QWidget *parent)
    : QWidget(parent)
    , _switch(new QVariantAnimation(this))
{
    _switch->setDuration(switchMs);
    _switch->setStartValue(0.0);
    _switch->setEndValue(1.0);
    connect(_switch, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _progress = value.toReal();
        _place();
    });
    connect(_switch, &QVariantAnimation::finished, this, &SidebarSwitcher::_finish);
}

bool SidebarSwitcher::show(const QString &key, const std::function<QWidget *()> &make)
{
    if (_current && key == _key)
        return false;
    if (_leaving)
        delete _leaving.data();
    _leaving = _current;
    _key = key;
    _current = make();
    _current->setParent(this);
    _current->setObjectName(key);
    _current->show();
    if (!kit_motion::enabled() || !_leaving) {
        // Stopping an animation before its end does not emit finished, so _finish is called by
        // hand.
        _switch->stop();
        _finish();
        return true;
    }
    _progress = 0;
    _switch->stop();
    _switch->start();
    if (onWidthChanged)
        onWidthChanged();
    _place();
    return true;
}

int SidebarSwitcher::contentWidth() const
{
    return std::max(widthOf(_current), widthOf(_leaving));
}

bool SidebarSwitcher::switching() const
{
    return _switch->state() == QAbstractAnimation::Running;
}

void SidebarSwitcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

void SidebarSwitcher::_place()
{
    const auto lay = [this](QWidget *widget, qreal shown) {
        if (!widget)
            return;
        const int w = widthOf(widget);
        // In a switcher 400 wide with content of 300, shown = 0 gives x = 400, just outside the
        // right edge, 0.5 gives 250 and 1 gives 100.
        const int x = width() - w + int(std::lround((1 - shown) * w));
        widget->setGeometry(x, 0, w, height());
        setOpacity(widget, shown < 1 ? std::optional<qreal>(shown) : std::nullopt);
    };
    lay(_current, QEasingCurve(QEasingCurve::OutCubic).valueForProgress(_progress));
    // Progress runs backwards for the leaving content. Halfway, the new content is at 0.875 and
    // the old at 0.125.
    lay(_leaving, QEasingCurve(QEasingCurve::InCubic).valueForProgress(1 - _progress));
}

void SidebarSwitcher::_finish()
{
    _progress = 1;
    // Hidden at once, so what lay under it sees it go before it is deleted.
    if (_leaving) {
        _leaving->hide();
        _leaving->deleteLater();
    }
    // deleteLater leaves the pointer set until the event loop runs; clearing it now keeps the old
    // content out of contentWidth().
    _leaving = nullptr;
    _place();
    if (onWidthChanged)
        onWidthChanged();
}
