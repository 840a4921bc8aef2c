#include "framing/ui_modal_card.h"

#include "framing/ui_backdrop_blur.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr qreal modalCardBlurSigma = 28;
} // namespace

UiModalCard::Colours UiModalCard::coloursFor(const KitLook &look)
{
    using kit_look::argb;
    using kit_look::withAlpha;
    return {look.dark ? withAlpha(argb(0xFF0F111A), 0.95) : withAlpha(Qt::white, 0.98),
            argb(look.dark ? 0xFF26293D : 0xFFE2E8F0),
            withAlpha(Qt::black, look.dark ? 0.45 : 0.1)};
}

UiModalCard::UiModalCard(int width, int maxHeight, QWidget *child, QWidget *parent)
    : KitWidget(parent)
    , _child(child)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(shadowMargin, shadowMargin - 10, shadowMargin, shadowMargin + 10);
    column->setSpacing(0);
    if (child) {
        column->addWidget(child);
        child->installEventFilter(this);
    }
    setFixedWidth(width + 2 * shadowMargin);
    setMaximumHeight(maxHeight + 2 * shadowMargin);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
}

QRect UiModalCard::cardBox() const
{
    return rect().adjusted(shadowMargin, shadowMargin - 10, -shadowMargin, -shadowMargin - 10);
}

void UiModalCard::showEvent(QShowEvent *event)
{
    KitWidget::showEvent(event);
    if (!event->spontaneous())
        _grabBackdrop();
}

void UiModalCard::moveEvent(QMoveEvent *event)
{
    KitWidget::moveEvent(event);
    _backdropMoved();
}

void UiModalCard::_backdropMoved()
{
    // The owner places and grows the card after it is shown (a form that grows while the user
    // types): the picture follows the box, once per turn of the event loop.
    if (!isVisible() || _regrabPending || _grabbedBox == _boxOnScreen())
        return;
    _regrabPending = true;
    QTimer::singleShot(0, this, [this] {
        _regrabPending = false;
        if (isVisible() && _grabbedBox != _boxOnScreen())
            _grabBackdrop();
    });
}

QRect UiModalCard::_boxOnScreen() const
{
    const QRect box = cardBox();
    return QRect(mapToGlobal(box.topLeft()), box.size());
}

void UiModalCard::_grabBackdrop()
{
    QWidget *source = _source;
    if (!source) {
        if (!isWindow())
            source = window();
        else if (parentWidget())
            source = parentWidget()->window();
    }
    if (!source || source == this)
        return;
    const QRect box = cardBox();
    const QRect area(source->mapFromGlobal(mapToGlobal(box.topLeft())), box.size());
    _grabbedBox = _boxOnScreen();
    QImage picture;
    if (source == window() && source->isAncestorOf(this)) {
        // Everything beneath the card, without the card, its content or what lies over it.
        picture = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(source->palette().color(QPalette::Window));
        QPainter painter(&picture);
        backdrop_blur::paintBeneath(painter, this, area);
    } else {
        picture = source->grab(area).toImage();
    }
    if (picture.isNull())
        return;
    _backdrop = backdrop_blur::blurred(picture, modalCardBlurSigma);
    update();
}

void UiModalCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colours colours = coloursFor(look());
    const QRectF box(cardBox());
    // The shadow: a few widening, fading outlines stand in for a blur of 36.
    painter.setPen(Qt::NoPen);
    const QRectF shadow = box.translated(0, 10);
    for (int i = 6; i >= 1; --i) {
        const qreal spread = i * 3.0;
        painter.setBrush(kit_look::withAlpha(colours.shadow, colours.shadow.alphaF() / 10.0));
        painter.drawRoundedRect(shadow.adjusted(-spread, -spread, spread, spread), radius + spread,
                                radius + spread);
    }
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.save();
    painter.setClipPath(clip);
    // Opaque everywhere: nothing of the page shows through, also where the picture has not
    // caught up with a card that just grew.
    QColor base = colours.fill;
    base.setAlpha(255);
    painter.fillRect(box, base);
    if (!_backdrop.isNull())
        painter.drawImage(QRectF(box.topLeft(), QSizeF(_backdrop.size())), _backdrop);
    painter.fillRect(box, colours.fill);
    painter.restore();
    paintFrame(painter, box, radius, Qt::transparent, colours.border);
}

void UiModalCard::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    _maskChild();
    _backdropMoved();
}

bool UiModalCard::eventFilter(QObject *watched, QEvent *event)
{
    // The layout sizes the content after the card has been resized: the corners follow the
    // content's own size, or a grown card would cut off what now lies below the old corners.
    if (watched == _child && event->type() == QEvent::Resize)
        _maskChild();
    return KitWidget::eventFilter(watched, event);
}

void UiModalCard::_maskChild()
{
    // The content keeps inside the rounded corners.
    if (_child) {
        QPainterPath corners;
        corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(_child->size())), radius, radius);
        _child->setMask(QRegion(corners.toFillPolygon().toPolygon()));
    }
}
