/*
 * Paints one entry of the user menu by hand and measures it with the same font and insets, so
 * sizeHint and paintEvent have to change together. A tap runs the callback given at construction.
 */
#include "home/menus/home_user_menu_row.h"

#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QPainter>

HomeUserMenuRow::HomeUserMenuRow(Icon icon, const QString &label, const QColor &textColor,
                                 const QColor &iconColor, std::function<void()> onTap,
                                 QWidget *parent)
    : HomeMenuRow(34, parent)
    , _icon(icon)
    , _label(label)
    , _textColor(textColor)
    , _iconColor(iconColor)
    , _onTap(std::move(onTap))
{
    setAccessibleName(label);
}

QSize HomeUserMenuRow::sizeHint() const
{
    // 12 inset, 15 icon, 10 gap, label, 12 inset: a label 80.3 wide gives 129.3, rounded up to 130
    // so that no fraction of a pixel forces an elision.
    const qreal text = QFontMetricsF(look().font(12.5, 500)).horizontalAdvance(_label);
    return QSize(int(std::ceil(12 + 15 + 10 + text + 12)), 34);
}

void HomeUserMenuRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintWash(p);
    const qreal mid = height() / 2.0;
    icon_painter::paint(p, _icon, QRectF(12, mid - 7.5, 15, 15), _iconColor);
    p.setFont(look().font(12.5, 500));
    p.setPen(_textColor);
    const QRectF text(12 + 15 + 10, 0, width() - 12 - 15 - 10 - 12, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(_label, Qt::ElideRight, text.width()));
    paintFocus(p);
}

void HomeUserMenuRow::tapped(const QPointF &)
{
    // Calling an empty std::function throws, so a row without a callback ignores the tap.
    if (_onTap)
        _onTap();
}

KitAccessibility HomeUserMenuRow::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::MenuItem;
    facts.name = _label;
    facts.pressable = isTappable();
    return facts;
}
