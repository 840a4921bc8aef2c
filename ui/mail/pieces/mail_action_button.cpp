/*
 * Draws a push button whose look and behaviour follow from one Parts value. setParts() stores the
 * new value, then derives from it whether the button takes taps, whether the timer runs and
 * whether the layout must measure again; sizing and painting read the stored value. The timer only
 * advances an angle, which paintEvent() turns into the busy arc.
 */
#include "mail/pieces/mail_action_button.h"

#include "icons/icon_painter.h"
#include "look/kit_motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr qreal mailButtonPadX = 14;
constexpr qreal mailButtonIconPx = 16;
constexpr qreal mailButtonGap = 8;
} // namespace

MailActionButton::MailActionButton(std::function<void()> onPressed, QWidget *parent)
    : KitWidget(parent)
    , _onPressed(std::move(onPressed))
    , _spin(new QTimer(this))
{
    _spin->setInterval(16);
    // Each 16 ms tick adds 8 degrees, so a full turn takes 45 ticks, about 0.7 s; the remainder
    // keeps the angle between 0 and 352.
    connect(_spin, &QTimer::timeout, this, [this] {
        _angle = (_angle + 8) % 360;
        update();
    });
    setTappable(true);
}

void MailActionButton::setParts(const Parts &parts)
{
    if (parts == _parts)
        return;
    // Compared before _parts is overwritten, as the old label and icon are gone afterwards.
    const bool resized = parts.label != _parts.label || parts.icon != _parts.icon;
    _parts = parts;
    // reacts() reads _parts, so these calls must come after the assignment.
    setTappable(reacts());
    setEnabled(reacts());
    setAccessibleName(parts.label);
    _follow();
    if (resized)
        updateGeometry();
    update();
}

void MailActionButton::setHeight(int height)
{
    _height = height;
    setFixedHeight(height);
    updateGeometry();
}

QSize MailActionButton::sizeHint() const
{
    // A label 50 wide with an icon gives 28 + 16 + 8 + 50 = 102; with an icon and no label the gap
    // goes too, which leaves 44.
    const qreal text = QFontMetricsF(look().font(13, 600)).horizontalAdvance(_parts.label);
    const qreal icon = _parts.icon == Icon::None && !_parts.busy
                           ? 0
                           : mailButtonIconPx + (_parts.label.isEmpty() ? 0 : mailButtonGap);
    return QSize(int(std::ceil(2 * mailButtonPadX + icon + text)), _height);
}

void MailActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    QColor ink = _parts.colour;
    switch (_parts.style) {
    case Style::Filled:
        fill = _parts.colour;
        ink = Qt::white;
        break;
    case Style::Outlined:
        border = _parts.colour;
        break;
    case Style::Plain:
        if (isHovered())
            fill = kit_look::withAlpha(_parts.colour, 0.08);
        break;
    }
    if (_parts.style == Style::Filled && isHovered() && reacts())
        fill = kit_look::mix(fill, Qt::black, 0.08);
    if (!reacts())
        painter.setOpacity(0.6);
    paintFrame(painter, box, 10, fill, border, 1.2);
    // setOpacity() replaces the earlier value, so the focus frame is drawn at full strength even
    // on a button that does not react.
    painter.setOpacity(1);
    paintFocusFrame(painter, box, 10);

    const QFont font = look().font(13, 600);
    const qreal text = QFontMetricsF(font).horizontalAdvance(_parts.label);
    const bool hasIcon = _parts.icon != Icon::None || _parts.busy;
    const qreal content =
        text + (hasIcon ? mailButtonIconPx + (_parts.label.isEmpty() ? 0 : mailButtonGap) : 0);
    // The content is centred but starts no further left than the padding: 74 wide in a width of
    // 200 it starts at 63, in a width of 80 at 14 instead of 3.
    qreal x = std::max(mailButtonPadX, (width() - content) / 2);
    if (!reacts())
        painter.setOpacity(0.75);
    if (hasIcon) {
        const QRectF iconBox(x, (height() - mailButtonIconPx) / 2, mailButtonIconPx,
                             mailButtonIconPx);
        if (_parts.busy) {
            painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign
            // makes the three-quarter arc turn clockwise as _angle grows.
            painter.drawArc(iconBox.adjusted(2, 2, -2, -2), -_angle * 16, 270 * 16);
        } else {
            icon_painter::paint(painter, _parts.icon, iconBox, ink);
        }
        x += mailButtonIconPx + mailButtonGap;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, std::max<qreal>(0, width() - x - mailButtonPadX / 2), height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(_parts.label, Qt::ElideRight,
                                                    std::max<qreal>(0, width() - x)));
}

void MailActionButton::tapped(const QPointF &)
{
    // Calling an empty std::function would throw, so a button made without a handler ignores the
    // tap.
    if (reacts() && _onPressed)
        _onPressed();
}

void MailActionButton::showEvent(QShowEvent *event)
{
    KitWidget::showEvent(event);
    _follow();
}

void MailActionButton::hideEvent(QHideEvent *event)
{
    KitWidget::hideEvent(event);
    _spin->stop();
}

// Runs the timer just while the arc can be seen. showEvent() has to ask again, because setParts()
// may have set busy while the widget was hidden.
void MailActionButton::_follow()
{
    if (_parts.busy && isVisible() && kit_motion::enabled())
        _spin->start();
    else
        _spin->stop();
}
