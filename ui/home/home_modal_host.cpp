#include "home/home_modal_host.h"

#include "look/kit_motion.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr qreal startScale = 0.92;
// The toolkit's default dialog barrier.
constexpr int barrierAlpha = 0x80;

} // namespace

HomeModalLayer::HomeModalLayer(bool dark, bool ownBarrier, QWidget *parent)
    : QWidget(parent)
    , _dark(dark)
    , _ownBarrier(ownBarrier)
{
    setObjectName(QStringLiteral("homeModalLayer"));
    setAttribute(Qt::WA_NoSystemBackground);
}

void HomeModalLayer::setContent(QWidget *content)
{
    _content = content;
    content->setParent(this);
    _placeContent();
    content->show();
}

void HomeModalLayer::setProgress(qreal progress)
{
    _progress = progress;
    update();
}

qreal HomeModalLayer::scale() const
{
    return startScale +
           (1 - startScale) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(_progress);
}

void HomeModalLayer::setAnimating(bool animating)
{
    if (_animating == animating || !_content)
        return;
    _animating = animating;
    if (animating) {
        _picture = _content->grab();
        auto *hidden = new QGraphicsOpacityEffect(_content);
        hidden->setOpacity(0);
        _content->setGraphicsEffect(hidden);
    } else {
        _picture = QPixmap();
        _content->setGraphicsEffect(nullptr);
    }
    update();
}

void HomeModalLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!_ownBarrier)
        painter.fillRect(rect(), QColor(0, 0, 0, int(barrierAlpha * _progress)));
    if (!_animating || _picture.isNull() || !_content)
        return;
    const QRectF box = _content->geometry();
    const qreal s = scale();
    painter.setOpacity(_progress);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(box.center());
    painter.scale(s, s);
    painter.drawPixmap(QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()),
                       _picture, QRectF(_picture.rect()));
}

void HomeModalLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeContent();
}

void HomeModalLayer::mousePressEvent(QMouseEvent *event)
{
    // The barrier ignores clicks; they reach nothing beneath either.
    event->accept();
}

void HomeModalLayer::_placeContent()
{
    if (!_content)
        return;
    if (_ownBarrier) {
        _content->setGeometry(rect());
        return;
    }
    const QSize size = _content->sizeHint().boundedTo(this->size());
    _content->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

HomeModalHost::HomeModalHost(QWidget *page, std::function<bool()> dark)
    : QObject(page)
    , _page(page)
    , _dark(std::move(dark))
    , _transition(new QVariantAnimation(this))
{
    _transition->setDuration(transitionMs);
    connect(_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (_layer)
            _layer->setProgress(value.toReal());
    });
    connect(_transition, &QVariantAnimation::finished, this, [this] {
        if (!_layer)
            return;
        if (_closing)
            _layer->deleteLater();
        else
            _layer->setAnimating(false);
    });
}

HomeModalHost::~HomeModalHost()
{
    // The layer lives in the main window, which may outlast the page.
    delete _layer.data();
}

bool HomeModalHost::open(QWidget *window, Options options)
{
    if (isOpen()) {
        window->deleteLater();
        return false;
    }
    if (_layer)
        delete _layer.data();
    _closing = false;
    _onClosed = std::move(options.onClosed);
    _returnFocus = QApplication::focusWidget();
    QWidget *top = _page->window();
    if (_watchedWindow != top) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = top;
        top->installEventFilter(this);
    }
    _layer = new HomeModalLayer(_dark && _dark(), options.ownBarrier, top);
    _layer->setGeometry(top->rect());
    _layer->setContent(window);
    _layer->show();
    _layer->raise();
    if (!window->focusWidget())
        window->setFocus(Qt::OtherFocusReason);
    if (!kit_motion::enabled()) {
        _layer->setProgress(1);
        return true;
    }
    _layer->setAnimating(true);
    _run(1);
    return true;
}

void HomeModalHost::close()
{
    if (!isOpen())
        return;
    _closing = true;
    // Clicks and keys go back to the page at once; the layer only fades.
    _layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (QWidget *content = _layer->content())
        content->clearFocus();
    if (_returnFocus)
        _returnFocus->setFocus(Qt::OtherFocusReason);
    else
        _page->setFocus(Qt::OtherFocusReason);
    if (const std::function<void()> closed = std::exchange(_onClosed, {}))
        closed();
    if (!_layer)
        return;
    if (!kit_motion::enabled()) {
        _transition->stop();
        _layer->hide();
        _layer->deleteLater();
        return;
    }
    _layer->setAnimating(true);
    _run(0);
}

QWidget *HomeModalHost::window() const
{
    return isOpen() ? _layer->content() : nullptr;
}

bool HomeModalHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _watchedWindow && event->type() == QEvent::Resize && _layer)
        _layer->setGeometry(_watchedWindow->rect());
    return false;
}

void HomeModalHost::_run(qreal to)
{
    _transition->stop();
    _transition->setStartValue(_layer->progress());
    _transition->setEndValue(to);
    _transition->setDuration(int(transitionMs * std::abs(to - _layer->progress())));
    _transition->start();
}
