/*
 * Draws one icon centred in an optionally filled and outlined box and runs a stored callback on a
 * tap; the setters repaint only when something differs.
 */
#include "detail/detail_glyph_button.h"

#include "icons/icon_painter.h"

#include <QPainter>

DetailGlyphButton::DetailGlyphButton(Icon icon, QColor colour, const QString &tooltip,
                                     std::function<void()> onTap, Style style, QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _colour(colour)
    , _onTap(std::move(onTap))
    , _style(style)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(_style.size);
    // An empty callback makes the button a plain, untappable picture, which also rules out the
    // hover tint.
    setTappable(bool(_onTap));
}

void DetailGlyphButton::setIcon(Icon icon, QColor colour, const QString &tooltip)
{
    if (icon == _icon && colour == _colour && tooltip == toolTip())
        return;
    _icon = icon;
    _colour = colour;
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    update();
}

void DetailGlyphButton::setStyle(const Style &style)
{
    if (style == _style)
        return;
    _style = style;
    setFixedSize(_style.size);
    update();
}

void DetailGlyphButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QColor fill = _style.fill;
    // Only a fully transparent fill gets the hover tint, so a pill keeps its own colour under the
    // pointer.
    if (isHovered() && isTappable() && fill.alpha() == 0)
        fill = kit_look::withAlpha(look().muted, 0.12);
    KitWidget::paintFrame(painter, box, _style.radius, fill, _style.border);
    // Centres the icon: a 32 by 32 box with an 18 px icon puts its top left corner at 7, 7.
    const QRectF iconBox(box.center().x() - _style.iconPx / 2, box.center().y() - _style.iconPx / 2,
                         _style.iconPx, _style.iconPx);
    icon_painter::paint(painter, _icon, iconBox, _colour);
    if (hasFocus())
        paintFocusFrame(painter, box, _style.radius);
}

void DetailGlyphButton::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}
