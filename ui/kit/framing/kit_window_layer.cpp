/*
 * Hosts one window inside a parent widget and draws its coming and going. A single progress value
 * drives it all: the animation feeds setProgress, which asks for a repaint, and paintEvent derives
 * the barrier's darkness and the picture's scale and opacity from it. The picture is painted only
 * between setAnimating(true) and setAnimating(false), so animateTo alone changes just the barrier.
 * Placement is independent of this and follows resizes and the content's layout requests.
 */
#include "framing/kit_window_layer.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// The toolkit's default dialog barrier.
constexpr int barrierAlpha = 0x80;

} // namespace

qreal KitWindowTransition::scaleAt(qreal progress) const
{
    // Halfway the cubic has covered 0.875, so a start of 0.92 gives 0.92 + 0.08 * 0.875 = 0.99.
    return startScale +
           (1 - startScale) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
}

qreal KitWindowTransition::opacityAt(qreal progress) const
{
    // Without a fade the window is opaque even at progress 0; this also keeps the division below
    // from dividing by zero.
    if (fadeShare <= 0)
        return 1;
    const qreal share = std::clamp(progress / fadeShare, 0.0, 1.0);
    return fadeEasesOut ? QEasingCurve(QEasingCurve::OutQuad).valueForProgress(share) : share;
}

KitWindowLayer::KitWindowLayer(QWidget *content, bool ownBarrier, QWidget *parent,
                               KitWindowTransition transition)
    : QWidget(parent)
    , _ownBarrier(ownBarrier)
    , _motion(transition)
    , _content(content)
    , _transition(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("kitWindowLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Keys the window leaves alone end here, not in the page beneath.
    setFocusPolicy(Qt::NoFocus);
    content->setParent(this);
    // A window that changes its size hint is centred again.
    content->installEventFilter(this);
    connect(_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    // The callback is taken out before it runs, so it may call animateTo and store a new one
    // without losing it.
    connect(_transition, &QVariantAnimation::finished, this, [this] {
        if (const std::function<void()> arrived = std::exchange(_arrived, {}))
            arrived();
    });
    _placeContent();
    content->show();
}

void KitWindowLayer::setProgress(qreal progress)
{
    _progress = progress;
    update();
}

qreal KitWindowLayer::scale() const
{
    return _motion.scaleAt(_progress);
}

void KitWindowLayer::setAnimating(bool animating)
{
    // A close during the opening keeps the first picture: grabbing again would catch the content
    // already made transparent.
    if (_animating == animating || !_content)
        return;
    _animating = animating;
    if (animating) {
        _picture = _content->grab();
        // Transparent rather than hidden, because a hidden widget would lose the keyboard focus.
        auto *hidden = new QGraphicsOpacityEffect(_content);
        hidden->setOpacity(0);
        _content->setGraphicsEffect(hidden);
    } else {
        _picture = QPixmap();
        _content->setGraphicsEffect(nullptr);
    }
    update();
}

void KitWindowLayer::animateTo(qreal to, std::function<void()> done)
{
    // Stopping midway emits no finished signal, so the callback of an interrupted run is dropped,
    // not called.
    _transition->stop();
    _arrived = std::move(done);
    _transition->setStartValue(_progress);
    _transition->setEndValue(to);
    // Turning back at progress 0.25 takes 55 of 220 ms, so the speed stays the same.
    _transition->setDuration(int(_motion.durationMs * std::abs(to - _progress)));
    _transition->start();
}

void KitWindowLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!_ownBarrier)
        painter.fillRect(rect(), QColor(0, 0, 0, int(barrierAlpha * _progress)));
    if (!_animating || _picture.isNull() || !_content)
        return;
    const QRectF box = _content->geometry();
    const qreal s = scale();
    // The point of the box that stays where it is while the window grows.
    const QPointF fixed(box.center().x() + _motion.alignment.x() * box.width() / 2,
                        box.center().y() + _motion.alignment.y() * box.height() / 2);
    painter.setOpacity(_motion.opacityAt(_progress));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling happens about the origin, hence the move. With alignment y 1, a box from 100 to 300
    // keeps 300 and at 0.92 starts at 116.
    painter.translate(fixed);
    painter.scale(s, s);
    painter.drawPixmap(QRectF(box.topLeft() - fixed, box.size()), _picture,
                       QRectF(_picture.rect()));
}

void KitWindowLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeContent();
}

void KitWindowLayer::mousePressEvent(QMouseEvent *event)
{
    // Clicks reach nothing beneath; one on the barrier itself closes this window.
    event->accept();
    // Presses the content ignores also arrive here, so the position decides.
    if (_content && !_content->geometry().contains(event->position().toPoint()) && onDismiss)
        onDismiss();
}

void KitWindowLayer::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && onDismiss)
        onDismiss();
}

bool KitWindowLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _content && event->type() == QEvent::LayoutRequest)
        _placeContent(true);
    return QWidget::eventFilter(watched, event);
}

void KitWindowLayer::_placeContent(bool sizeChanged)
{
    if (!_content)
        return;
    if (_ownBarrier) {
        _content->setGeometry(rect());
        return;
    }
    QSize size = _content->sizeHint().boundedTo(this->size());
    // Asked only after the width is bounded, since a narrower window may need more height.
    if (_content->hasHeightForWidth())
        size.setHeight(std::min(_content->heightForWidth(size.width()), height()));
    int top = (height() - size.height()) / 2;
    // While it comes in the window still takes its size; settled, it stays where it is.
    const bool settled = _progress >= 1 && _transition->state() != QAbstractAnimation::Running;
    // In a layer 600 high, a window at 200 growing to 500 moves up to 100, the lowest top that
    // still fits.
    if (keepsTop && sizeChanged && settled)
        top = std::clamp(_content->y(), 0, std::max(0, height() - size.height()));
    _content->setGeometry(QRect(QPoint((width() - size.width()) / 2, top), size));
}
