/*
 * Draws a chip that shows an on/off state and keeps both its measured widths and its finished
 * pictures for reuse. The state lives in two places: _active flips at once in setActive and picks
 * font weight and count, while the tween _share slides between 0 and 1 and mixes the colours. At
 * rest paintEvent copies a kept picture; during a slide it paints afresh through _paint. A tap
 * only calls the owner's function, so the look changes once the owner calls setActive.
 */
#include "framing/ui_bar_toggle.h"

#include "icons/icon_painter.h"
#include "selection/ui_switch.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal boxHeight = 32;
constexpr qreal togglePadX = 10;
constexpr qreal toggleIconPx = 14;
constexpr qreal toggleIconGap = 5;
constexpr qreal countGap = 6;
constexpr qreal switchGap = 8;
constexpr QSizeF switchSize = UiSwitch::trackSize;

// Room for the count as wide as its widest digits: a count that changes within its number of
// digits (a completion, an undo) keeps the toggle's width, and so the bar's layout.
qreal countRoom(const QFontMetricsF &metrics, const QString &text)
{
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    // If the widest digit takes 7 px, "11" gets 14 px even when it measures only 10; the measured
    // width wins where the text itself is wider.
    return std::max(metrics.horizontalAdvance(text), digit * text.size());
}
} // namespace

// Works from its arguments alone, so _paint can ask for both states and mix them, whichever one
// the toggle is in.
UiBarToggle::Parts UiBarToggle::partsFor(bool active, const QColor &colour,
                                         std::optional<int> count, const KitLook &look)
{
    using kit_look::withAlpha;
    Parts parts;
    parts.foreground = active ? colour : look.muted;
    parts.background =
        active ? withAlpha(colour, look.dark ? 0.2 : 0.1) : withAlpha(look.muted, 0.09);
    parts.label = active ? colour : look.onSurface;
    parts.labelWeight = active ? 600 : 500;
    // An empty count reads as 0, so the dereference below runs only when a value is there;
    // negative counts are hidden as well.
    parts.showCount = count.value_or(0) > 0;
    if (parts.showCount)
        parts.countText = QString::number(*count);
    parts.count = active ? colour : withAlpha(look.muted, 0.8);
    parts.switchFill = UiSwitch::trackFill(active, colour, look);
    parts.discRight = active;
    return parts;
}

UiBarToggle::UiBarToggle(Icon icon, const QString &label, BarToggleInputs options,
                         const QColor &colour, std::function<void()> onTap,
                         std::optional<int> count, const QString &tooltip, QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _label(label)
    , _active(options.active)
    , _colour(colour)
    , _onTap(std::move(onTap))
    , _count(count)
    , _showSwitch(options.showSwitch)
    , _share(new KitTween(
          options.active ? 1 : 0, kit_motion::frameMs, [this] { update(); }, this))
{
    setToolTip(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(true);
}

void UiBarToggle::setActive(bool active)
{
    if (active == _active)
        return;
    _active = active;
    _share->setTarget(active ? 1 : 0);
    updateGeometry();
}

void UiBarToggle::setCount(std::optional<int> count)
{
    if (count == _count)
        return;
    // The old hint has to be taken before _count changes. Going from 12 to 13 leaves the hint as
    // it was and costs only a repaint; from 9 to 10 it grows and the layout must be told.
    const QSize before = sizeHint();
    _count = count;
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QSize UiBarToggle::sizeHint() const
{
    const Parts parts = partsFor(_active, _colour, _count, look());
    // Measured at the heavier weight so that the width does not jump when the state flips. The
    // widths are kept: a change of count asks for them twice, and shaping a text costs more
    // than the rest of the toggle's change.
    const QFont labelFont = look().font(12, 600);
    const QFont countFont = look().font(11, 600);
    if (_widths.labelFont != labelFont || _widths.countFont != countFont ||
        _widths.label != _label) {
        // Replacing the whole record also empties countRooms, whose widths belong to the old count
        // font.
        _widths = {
            labelFont, countFont, _label, QFontMetricsF(labelFont).horizontalAdvance(_label), {}};
    }
    qreal width = 2 * togglePadX + toggleIconPx + toggleIconGap + _widths.labelWidth;
    if (parts.showCount) {
        auto room = _widths.countRooms.constFind(parts.countText);
        if (room == _widths.countRooms.cend()) {
            // Counts move by one with each completion and undo: a few stay.
            if (_widths.countRooms.size() >= 16)
                _widths.countRooms.clear();
            // The insert also gives room a valid iterator again, since clear() has invalidated the
            // one from the lookup.
            room = _widths.countRooms.insert(parts.countText,
                                             countRoom(QFontMetricsF(countFont), parts.countText));
        }
        width += countGap + *room;
    }
    if (_showSwitch)
        width += switchGap + switchSize.width();
    return QSize(int(std::ceil(width)), int(boxHeight));
}

void UiBarToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal share = _share->value();
    // Only the exact end that _active asks for counts as rest. With share at 0.4 on its way to 1
    // the frame is painted directly, so no frame of a slide enters _pictures.
    if (share != (_active ? 1.0 : 0.0)) {
        _paint(painter, share);
        return;
    }
    // The key holds what can change the picture during the toggle's life; the icon and the switch
    // flag are set only in the constructor and stay out. Any new painted state has to join
    // Picture::shows, or an outdated picture would be copied.
    Picture wanted{
        size(), devicePixelRatioF(), _active, hasFocus(), _colour, _count, _label, look(), {}};
    const auto held = std::find_if(_pictures.cbegin(), _pictures.cend(),
                                   [&](const Picture &p) { return p.shows(wanted); });
    if (held != _pictures.cend()) {
        painter.drawPixmap(0, 0, held->pixmap);
        return;
    }
    wanted.pixmap = kit_picture::blankFor(*this);
    QPainter into(&wanted.pixmap);
    _paint(into, share);
    // The painter must let go of the pixmap before it is drawn and moved into the list.
    into.end();
    painter.drawPixmap(0, 0, wanted.pixmap);
    // Newest first, and a hit does not reorder: after counts 3, 4, 3 and 5 the picture of 3 is the
    // one dropped.
    _pictures.prepend(std::move(wanted));
    if (_pictures.size() > 2)
        _pictures.removeLast();
}

void UiBarToggle::_paint(QPainter &painter, qreal share)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const Parts off = partsFor(false, _colour, _count, look());
    const Parts on = partsFor(true, _colour, _count, look());
    // Font weight and count text cannot be mixed, so they take the new state's values from the
    // first frame of a slide.
    const Parts &now = _active ? on : off;
    const QRectF box(0, (height() - boxHeight) / 2, width(), boxHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit_look::mix(off.background, on.background, share));
    painter.drawRoundedRect(box, 9, 9);
    paintFocusFrame(painter, box, 9);

    qreal x = togglePadX;
    icon_painter::paint(painter, _icon,
                        QRectF(x, box.center().y() - toggleIconPx / 2, toggleIconPx, toggleIconPx),
                        kit_look::mix(off.foreground, on.foreground, share));
    x += toggleIconPx + toggleIconGap;
    const QFont labelFont = look().font(12, now.labelWeight);
    const qreal labelWidth = QFontMetricsF(labelFont).horizontalAdvance(_label);
    painter.setFont(labelFont);
    painter.setPen(kit_look::mix(off.label, on.label, share));
    painter.drawText(QRectF(x, box.top(), labelWidth + 1, boxHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, _label);
    x += labelWidth;
    if (now.showCount) {
        x += countGap;
        const QFont countFont = look().font(11, 600);
        // The same room that sizeHint reserves, so the switch behind it stays put while the digits
        // change.
        const qreal countWidth = countRoom(QFontMetricsF(countFont), now.countText);
        painter.setFont(countFont);
        painter.setPen(kit_look::mix(off.count, on.count, share));
        painter.drawText(QRectF(x, box.top(), countWidth + 1, boxHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, now.countText);
        x += countWidth;
    }
    if (_showSwitch) {
        x += switchGap;
        const QRectF track(QPointF(x, box.center().y() - switchSize.height() / 2), switchSize);
        UiSwitch::paintTrack(painter, track, kit_look::mix(off.switchFill, on.switchFill, share),
                             share);
    }
}

void UiBarToggle::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}

KitAccessibility UiBarToggle::accessibility() const
{
    QStringList about;
    if (_count && *_count > 0)
        about.append(QString::number(*_count));
    // A tooltip that merely repeats the label would give assistive tools the same text twice.
    if (!toolTip().isEmpty() && toolTip() != _label)
        about.append(toolTip());
    KitAccessibility facts;
    facts.role = _showSwitch ? QAccessible::CheckBox : QAccessible::Button;
    facts.name = _label;
    facts.description = about.join(QStringLiteral(" · "));
    facts.checked = _active;
    facts.pressable = true;
    return facts;
}
