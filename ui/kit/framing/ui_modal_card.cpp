#include "framing/ui_modal_card.h"

#include "framing/ui_backdrop_blur.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QShowEvent>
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

void UiModalCard::_grabBackdrop()
{
    _backdrop = {};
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
    const bool inside = source->isAncestorOf(this);
    // The card and its content stay out of their own backdrop.
    if (inside) {
        _grabbing = true;
        if (_child)
            _child->setVisible(false);
    }
    const QPixmap picture = source->grab(area);
    if (inside) {
        if (_child)
            _child->setVisible(true);
        _grabbing = false;
    }
    if (picture.isNull())
        return;
    _backdrop = backdrop_blur::blurred(picture.toImage(), modalCardBlurSigma);
}

void UiModalCard::paintEvent(QPaintEvent *)
{
    if (_grabbing)
        return;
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
    if (!_backdrop.isNull())
        painter.drawImage(box.topLeft(), _backdrop);
    painter.fillRect(box, colours.fill);
    painter.restore();
    paintFrame(painter, box, radius, Qt::transparent, colours.border);
}

void UiModalCard::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    _maskChild();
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
