/*
 * Paints the header strip of a date group by hand and reports taps on it. The owner pushes the
 * values in through the inputs; a change of the collapsed flag sets a tween going, whose steps
 * repaint the chevron at its new angle. A tap does not touch that flag itself: it only calls the
 * callback, and the header turns once the owner answers with new inputs.
 */
#include "home/list/task_classic_group_header.h"

#include "icons/icon_painter.h"
#include "look/kit_motion.h"
#include "time/date_utils.h"

#include <QFontMetricsF>
#include <QPainter>

TaskClassicGroupHeader::TaskClassicGroupHeader(std::function<void()> onToggle, QWidget *parent)
    : KitWidget(parent)
    , _onToggle(std::move(onToggle))
    , _turn(new KitTween(
          0, turnMs, [this] { update(); }, this))
{
    setTappable(true);
    setFixedHeight(stripHeight);
}

void TaskClassicGroupHeader::setInputs(const Inputs &inputs)
{
    // Equal inputs are dropped, so an owner may send them on each rebuild without causing
    // repaints. The flag is needed because the first inputs could equal the default ones and must
    // still count as set.
    if (_hasInputs && inputs == _inputs)
        return;
    const bool first = !_hasInputs;
    _inputs = inputs;
    _hasInputs = true;
    const qreal angle = inputs.collapsed ? -90 : 0;
    // The first inputs set the angle at once, so a header created for a collapsed group appears
    // already turned instead of swinging to -90.
    if (first)
        _turn->jumpTo(angle);
    else
        _turn->setTarget(angle);
    update();
}

QString TaskClassicGroupHeader::timeText() const
{
    return _inputs.minutes > 0 ? date_utils::formatMinutes(_inputs.minutes) : QString();
}

qreal TaskClassicGroupHeader::chevronAngle() const
{
    return _turn->value();
}

QRectF TaskClassicGroupHeader::_line() const
{
    // The line leaves 14 pixels above and 6 below, so 24 of the strip's 44 remain, with 20 at each
    // side. Below a width of 40 it becomes empty rather than negative.
    return QRectF(20, 14, std::max(0, width() - 40), stripHeight - 14 - 6);
}

void TaskClassicGroupHeader::tapped(const QPointF &)
{
    if (_onToggle)
        _onToggle();
}

void TaskClassicGroupHeader::paintEvent(QPaintEvent *)
{
    const KitLook &l = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), l.scaffold);
    const QRectF line = _line();
    if (isHovered()) {
        p.setPen(Qt::NoPen);
        p.setBrush(kit_look::withAlpha(l.muted, 0.06));
        p.drawRoundedRect(line, 6, 6);
    }
    const QColor colour = _inputs.overdue ? l.danger : l.muted;
    const QRectF chevron(line.left(), line.center().y() - 8, 16, 16);
    p.save();
    // The origin moves to the chevron's centre so that it turns in place; the saved state is
    // restored before the texts, which would otherwise be rotated too.
    p.translate(chevron.center());
    p.rotate(_turn->value());
    icon_painter::paint(p, Icon::ChevronDown, QRectF(-8, -8, 16, 16), colour);
    p.restore();

    QFont labelFont = l.font(11, 700);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(labelFont);
    p.setPen(colour);
    const QString label = _inputs.label.toUpper();
    const qreal labelLeft = chevron.right() + 4;
    // Measured on the capitals and with the letter spacing set, since the count is placed 8 pixels
    // after this width.
    const qreal labelWidth = QFontMetricsF(labelFont).horizontalAdvance(label);
    p.drawText(QRectF(labelLeft, line.top(), labelWidth + 2, line.height()),
               Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setFont(l.font(11, 600));
    p.setPen(kit_look::withAlpha(colour, 0.7));
    p.drawText(QRectF(labelLeft + labelWidth + 8, line.top(), 80, line.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QString::number(_inputs.count));

    const QString time = timeText();
    if (!time.isEmpty()) {
        const QFont timeFont = l.font(11, 500);
        const qreal textWidth = QFontMetricsF(timeFont).horizontalAdvance(time);
        // The time is laid out from the right edge. With a width of 360 the line ends at 340 and
        // the text at 336; a text 50 wide starts at 286 and the timer icon at 270, with a gap of 4
        // between them.
        const qreal right = line.right() - 4;
        p.setFont(timeFont);
        p.setPen(l.muted);
        p.drawText(QRectF(right - textWidth, line.top(), textWidth + 1, line.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, time);
        icon_painter::paint(p, Icon::Timer,
                            QRectF(right - textWidth - 4 - 12, line.center().y() - 6, 12, 12),
                            l.muted);
    }
    paintFocusFrame(p, line, 6);
}

KitAccessibility TaskClassicGroupHeader::accessibility() const
{
    // Pressed, it folds or unfolds its group.
    KitAccessibility facts;
    facts.role = QAccessible::Button;
    facts.name = _inputs.label;
    facts.description = QString::number(_inputs.count);
    // Checked means expanded, the opposite of the stored flag.
    facts.checked = !_inputs.collapsed;
    facts.pressable = true;
    return facts;
}
