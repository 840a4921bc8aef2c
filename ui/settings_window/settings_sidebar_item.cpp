/*
 * Paints one sidebar row by hand and fades it between its muted and its selected look. A tween
 * holds a share between 0 (muted) and 1 (selected): setSelected moves its target, its callback
 * asks for a repaint, and paintEvent mixes the colours from the share of that moment. A tap only
 * runs the callback given at construction; the row does not select itself, so its owner must call
 * setSelected.
 */
#include "settings_window/settings_sidebar_item.h"

#include "icons/icon_painter.h"
#include "look/kit_motion.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

SettingsSidebarItem::SettingsSidebarItem(Icon icon, const QString &label, bool isDark,
                                         bool selected, const QColor &accent,
                                         const QColor &textColour, const QColor &mutedColour,
                                         std::function<void()> onTap, std::optional<int> badge,
                                         QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _label(label)
    , _isDark(isDark)
    , _selected(selected)
    , _accent(accent)
    , _text(textColour)
    , _muted(mutedColour)
    , _onTap(std::move(onTap))
    , _badge(badge)
    , _share(new KitTween(
          selected ? 1 : 0, transitionMs, [this] { update(); }, this))
{
    setTappable(true);
    setAccessibleName(label);
    setFixedHeight(height);
}

void SettingsSidebarItem::setSelected(bool selected)
{
    if (selected == _selected)
        return;
    _selected = selected;
    _share->setTarget(selected ? 1 : 0);
    // The label's weight follows _selected and not the share, so it switches in one step; this
    // repaint shows that at once.
    update();
}

QSize SettingsSidebarItem::sizeHint() const
{
    const QFontMetrics metrics(look().font(13, 700));
    // Left inset, icon and gap, then the label measured in its bold weight, so selecting it needs
    // no more room. A label 80 px wide asks for 160.
    return {12 + 18 + 10 + metrics.horizontalAdvance(_label) + 40, height};
}

void SettingsSidebarItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &l = look();
    const qreal share = _share->value();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = kit_look::withAlpha(_accent, (_isDark ? 0.16 : 0.10) * share);
    QColor hover = kit_look::withAlpha(_muted, isHovered() ? 0.08 : 0);
    // A share above 0 puts the accent tint in place of the hover tint. Halfway in a dark look that
    // tint has alpha 0.08.
    paintFrame(painter, box, 10, share > 0 ? fill : hover,
               kit_look::withAlpha(_accent, (_isDark ? 0.45 : 0.35) * share), 1);
    const QColor iconColour = kit_look::mix(_muted, _accent, share);
    icon_painter::paint(painter, _icon, QRectF(12, (height - 18) / 2.0, 18, 18), iconColour);

    qreal right = box.right() - 10;
    if (_badge) {
        const QFont badgeFont = l.font(11, 700);
        const QString count = QString::number(*_badge);
        // A count 5 px wide would need 17, so the pill keeps the minimum of 20.
        const qreal width =
            std::max<qreal>(20, QFontMetrics(badgeFont).horizontalAdvance(count) + 12);
        const QRectF pill(right - width, (height - 18) / 2.0, width, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(_accent, _isDark ? 0.22 : 0.14));
        painter.drawRoundedRect(pill, 9, 9);
        painter.setFont(badgeFont);
        painter.setPen(_accent);
        painter.drawText(pill, Qt::AlignCenter, count);
        right = pill.left() - 6;
    }
    const QFont font = l.font(13, _selected ? 700 : 500);
    painter.setFont(font);
    painter.setPen(kit_look::mix(_muted, _text, share));
    // The label starts at 40, which is 12 + 18 + 10; the clamp keeps its width from going negative
    // in a very narrow row.
    const QRectF text(40, 0, std::max<qreal>(0, right - 40), height);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(_label, Qt::ElideRight, int(text.width())));
    if (hasFocus())
        paintFocusFrame(painter, box, 10);
}

void SettingsSidebarItem::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}
