/*
 * Paints one choice as a whole row and reports a tap through the callback given at construction.
 * The row holds no selection logic: setParts brings the label, the hours, the mark and the accent,
 * and a tap changes none of them. The two static painters are shared with the range window, so
 * that its custom box looks like these rows.
 */
#include "home/time_rail/time_rail_range_option.h"

#include <QPainter>

TimeRailRangeOption::TimeRailRangeOption(std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent)
    , _onTap(std::move(onTap))
{
    setTappable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TimeRailRangeOption::setParts(const Parts &parts)
{
    // Owners may pass the parts at every rebuild; equal ones cost no repaint.
    if (parts == _parts)
        return;
    _parts = parts;
    update();
}

QSize TimeRailRangeOption::sizeHint() const
{
    return QSize(380, 44);
}

void TimeRailRangeOption::tapped(const QPointF &)
{
    if (_onTap)
        _onTap();
}

// Changes the painter's pen and brush without restoring them, so a caller has to set its own
// afterwards.
void TimeRailRangeOption::paintRadio(QPainter &p, const QPointF &centre, bool selected,
                                     const QColor &accent, const QColor &idle)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected ? accent : idle, 1.6));
    p.drawEllipse(centre, 7.5, 7.5);
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(centre, 4, 4);
    }
}

// The tint is the accent's opacity and counts only for a marked choice; an unmarked one takes a
// faint fill of the muted colour.
void TimeRailRangeOption::paintChoiceFrame(QPainter &p, const QRectF &box, bool selected,
                                           const QColor &accent, qreal tint, const KitLook &look)
{
    const qreal border = selected ? 1.4 : 0.8;
    paintFrame(p, box, 12,
               selected ? kit_look::withAlpha(accent, tint)
                        : kit_look::withAlpha(look.muted, look.dark ? 0.06 : 0.03),
               selected ? accent : look.divider, border);
}

void TimeRailRangeOption::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const KitLook &l = look();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    paintChoiceFrame(p, box, _parts.selected, _parts.accent, l.dark ? 0.15 : 0.08, l);
    // The hover wash lies over the frame and is left out on a marked row, which keeps its accent
    // tint unchanged.
    if (isHovered() && !_parts.selected)
        paintFrame(p, box, 12, kit_look::withAlpha(l.muted, 0.06), Qt::transparent);
    if (hasFocus())
        paintFocusFrame(p, box, 12);
    paintRadio(p, QPointF(24, height() / 2.0), _parts.selected, _parts.accent, l.muted);
    p.setPen(l.onSurface);
    p.setFont(l.font(13, _parts.selected ? 700 : 500));
    p.drawText(QRectF(42, 0, width() - 42, height()), Qt::AlignLeft | Qt::AlignVCenter,
               _parts.label);
    p.setPen(l.muted);
    p.setFont(l.font(12, 500));
    p.drawText(QRectF(0, 0, width() - 16, height()), Qt::AlignRight | Qt::AlignVCenter,
               _parts.hours);
}

// Presents the row as a radio button, with the hours as its description, since the painted texts
// are no widgets that could be read out.
KitAccessibility TimeRailRangeOption::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::RadioButton;
    facts.name = _parts.label;
    facts.description = _parts.hours;
    facts.checked = _parts.selected;
    facts.pressable = true;
    return facts;
}
