/*
 * Measures and paints one header control and passes its taps on. The rail hands over a complete
 * Parts value; setParts() compares it with the last one, sets whether taps count, starts or stops
 * the ring's timer and asks for a repaint. sizeHint() and paintEvent() work out the leading mark,
 * gap and text width in the same way, so a change to one has to be made in the other or the text
 * gets cut or sits off centre.
 */
#include "home/time_rail/time_rail_button.h"

#include "icons/icon_painter.h"
#include "look/kit_motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int timeRailButtonHeight = 26;
// The icon's square is also reserved for the 12 px ring, which sits in it with 1 px to spare on
// each side, so the text keeps its place when busy starts.
constexpr int timeRailButtonIconPx = 14;
constexpr int timeRailButtonPadX = 7;
constexpr int timeRailButtonGap = 5;
constexpr qreal timeRailRingPx = 12;

} // namespace

TimeRailButton::TimeRailButton(std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent)
    , _onTap(std::move(onTap))
    , _spin(new QTimer(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTappable(bool(_onTap));
    // Twenty steps of 50 ms make one turn a second.
    _spin->setInterval(50);
    connect(_spin, &QTimer::timeout, this, [this] {
        _spinStep = (_spinStep + 1) % 20;
        update();
    });
}

void TimeRailButton::setParts(const Parts &parts)
{
    if (parts == _parts)
        return;
    // A new layout pass is requested for these fields; a change of colours alone just repaints.
    const bool resized = parts.text != _parts.text || parts.fixedWidth != _parts.fixedWidth ||
                         parts.fontPx != _parts.fontPx || parts.icon != _parts.icon ||
                         parts.dot != _parts.dot;
    // Stored first, as the lines below read the new parts.
    _parts = parts;
    setTappable(bool(_onTap) && _parts.tappable && !_parts.busy);
    // With motion turned off the timer stays stopped and the ring is drawn still.
    if (_parts.busy && kit_motion::enabled())
        _spin->start();
    else
        _spin->stop();
    if (resized)
        updateGeometry();
    update();
}

// Adds up mark, gap and text. A framed icon with 40 px of text needs 14 + 5 + 40 + 2 * 7 = 73 px.
// A fixed width of 170 becomes 204 at text scale 1.2.
QSize TimeRailButton::sizeHint() const
{
    const bool framed = _parts.border.alpha() > 0 || _parts.fill.alpha() > 0;
    qreal lead = 0;
    if (_parts.icon != Icon::None || _parts.busy)
        lead = timeRailButtonIconPx;
    else if (_parts.dot)
        lead = 5;
    const qreal text = _parts.text.isEmpty()
                           ? 0
                           : QFontMetricsF(look().font(_parts.fontPx, _parts.fontWeight))
                                 .horizontalAdvance(_parts.text);
    qreal width = lead + (lead > 0 && text > 0 ? timeRailButtonGap : 0) + text;
    // A frame is at least as wide as it is high, so a short content still gets a square.
    if (framed)
        width = std::max<qreal>(width + 2 * timeRailButtonPadX, timeRailButtonHeight);
    // A set width grows with the text scale, and further when the text needs more: the date
    // is never cut.
    if (_parts.fixedWidth > 0)
        width = std::max(width + 2 * timeRailButtonPadX, _parts.fixedWidth * look().textScale);
    // Rounded up, since losing a fraction of a pixel would be enough to elide the text.
    return QSize(int(std::ceil(width)), timeRailButtonHeight);
}

void TimeRailButton::tapped(const QPointF &)
{
    if (_onTap && _parts.tappable && !_parts.busy)
        _onTap();
}

void TimeRailButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 px border on pixel centres, where it draws sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = _parts.fill;
    if (isTappable() && isHovered())
        fill = kit_look::mix(fill.alpha() > 0 ? fill : QColor(Qt::transparent),
                             kit_look::withAlpha(_parts.foreground, 0.12), 0.6);
    paintFrame(p, box, 7, fill, _parts.border, 1);
    if (hasFocus())
        paintFocusFrame(p, box, 7);

    const bool framed = _parts.border.alpha() > 0 || _parts.fill.alpha() > 0;
    const QFont font = look().font(_parts.fontPx, _parts.fontWeight);
    const qreal textWidth =
        _parts.text.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(_parts.text);
    qreal lead = 0;
    if (_parts.icon != Icon::None || _parts.busy)
        lead = timeRailButtonIconPx;
    else if (_parts.dot)
        lead = 5;
    const qreal gap = lead > 0 && textWidth > 0 ? timeRailButtonGap : 0;
    const qreal content = lead + gap + textWidth;
    // A framed icon alone in 28 px starts at (28 - 14) / 2 = 7. Without frame or set width the
    // content starts at the left edge.
    qreal x = framed || _parts.fixedWidth > 0 ? (width() - content) / 2 : 0;
    // Content too wide for the button starts at the padding and is elided on the right rather than
    // spilling out on the left.
    x = std::max<qreal>(x, framed ? timeRailButtonPadX : 0);
    const qreal cy = height() / 2.0;

    if (_parts.busy) {
        // The ring turns while motion is on; settled pictures show it still.
        const QRectF ring(x + (timeRailButtonIconPx - timeRailRingPx) / 2, cy - timeRailRingPx / 2,
                          timeRailRingPx, timeRailRingPx);
        p.setPen(QPen(_parts.iconColor, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise. Starting at the top and
        // subtracting 18 degrees a step turns the ring clockwise, and 20 steps close the circle
        // without a jump.
        const int startAngle = 90 * 16 - _spinStep * 18 * 16;
        // Inset by half the 1.5 px pen so the stroke stays inside the ring's box.
        p.drawArc(ring.adjusted(0.75, 0.75, -0.75, -0.75), startAngle, -270 * 16);
    } else if (_parts.icon != Icon::None) {
        icon_painter::paint(
            p, _parts.icon,
            QRectF(x, cy - timeRailButtonIconPx / 2.0, timeRailButtonIconPx, timeRailButtonIconPx),
            _parts.iconColor);
    } else if (_parts.dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(_parts.foreground);
        p.drawEllipse(QPointF(x + 2.5, cy), 2.5, 2.5);
    }
    if (textWidth > 0) {
        p.setFont(font);
        p.setPen(_parts.foreground);
        const qreal left = x + lead + gap;
        // Whatever is left after the mark, less the right padding in a frame; never negative.
        const qreal room = std::max<qreal>(0, width() - left - (framed ? timeRailButtonPadX : 0));
        const QString shown = QFontMetricsF(font).elidedText(_parts.text, Qt::ElideRight, room);
        p.drawText(QRectF(left, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

KitAccessibility TimeRailButton::accessibility() const
{
    // Named by its text, or by its tooltip when it shows an icon alone.
    KitAccessibility facts;
    // Follows isTappable(), so a control whose tap rests, such as one that is busy, reads as plain
    // text.
    facts.role = isTappable() ? QAccessible::Button : QAccessible::StaticText;
    facts.name = _parts.text;
    facts.pressable = isTappable();
    return facts;
}
