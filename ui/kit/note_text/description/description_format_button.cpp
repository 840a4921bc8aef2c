#include "note_text/description/description_format_button.h"

#include "icons/icon_painter.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kButtonHoverAlpha = 0.1;
constexpr qreal kPressedAlpha = 0.18;

} // namespace

DescriptionFormatButton::DescriptionFormatButton(Icon icon, const QString &tooltip,
                                                 const QColor &color, std::function<void()> onTap,
                                                 QWidget *parent)
    : QAbstractButton(parent)
    , _icon(icon)
    , _color(color)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void DescriptionFormatButton::setColor(const QColor &color)
{
    _color = color;
    update();
}

void DescriptionFormatButton::setGeometryOf(qreal iconSize, QMargins insets, qreal radius)
{
    _iconSize = iconSize;
    _insets = insets;
    _radius = radius;
    updateGeometry();
    update();
}

QSize DescriptionFormatButton::sizeHint() const
{
    const int side = int(std::ceil(_iconSize));
    return {side + _insets.left() + _insets.right(), side + _insets.top() + _insets.bottom()};
}

void DescriptionFormatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QColor ink = _color;
        ink.setAlphaF(float(isDown() ? kPressedAlpha : kButtonHoverAlpha));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }
    const QRectF box((width() - _iconSize) / 2, (height() - _iconSize) / 2, _iconSize, _iconSize);
    icon_painter::paint(painter, _icon, box, _color);
}
