/*
 * Gives each painted control a copy of the provider's look and turns raw input into the virtual
 * hooks hoverChanged(), lookChanged() and tapped(). A provider change reaches the control through
 * _refreshLook() until setLook() cuts it off. Mouse, keyboard and accessible presses all end in
 * tapped(), and each of them checks the flag that setTappable() sets. The two free helpers at the
 * end restack sibling widgets and make blank pictures.
 */
#include "look/kit_widget.h"

#include "look/kit_look_provider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

KitWidget::KitWidget(QWidget *parent)
    : QWidget(parent)
{
    const KitLookProvider &provider = KitLookProvider::current();
    // Copied without lookChanged(): a virtual call here would not reach the subclass, so a
    // subclass constructor reads look() itself.
    _look = provider.look();
    connect(&provider, &KitLookProvider::lookChanged, this,
            [this, &provider] { _refreshLook(provider.look()); });
}

void KitWidget::setLook(const KitLook &look)
{
    // From here on _refreshLook() returns early, and nothing sets the flag back, so a later theme
    // change leaves this look in place.
    _following = false;
    _look = look;
    lookChanged();
    updateGeometry();
    update();
}

void KitWidget::_refreshLook(const KitLook &look)
{
    if (!_following)
        return;
    _look = look;
    lookChanged();
    updateGeometry();
    update();
}

void KitWidget::setTappable(bool on)
{
    _tappable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void KitWidget::paintFocusFrame(QPainter &painter, const QRectF &box, qreal radius) const
{
    if (!hasFocus() || !_tappable)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kit_look::withAlpha(_look.accent, 0.6), 1.5));
    // Half the 1.5 pen width, so the stroke stays inside the box instead of being clipped at the
    // widget's edge.
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    painter.restore();
}

void KitWidget::paintFrame(QPainter &painter, const QRectF &box, qreal radius, const QColor &fill,
                           const QColor &border, qreal borderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool bordered = border.alpha() > 0 && borderWidth > 0;
    painter.setPen(bordered ? QPen(border, borderWidth) : Qt::NoPen);
    painter.setBrush(fill);
    // A pen is centred on its path. With a border of 1 on a box 100 wide, the path is 99 wide and
    // the stroke's outer edge meets the box; without a border the fill takes the whole box.
    const qreal half = bordered ? borderWidth / 2 : 0;
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
    painter.restore();
}

void KitWidget::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    _hovered = true;
    hoverChanged();
    update();
}

void KitWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    _hovered = false;
    hoverChanged();
    update();
}

void KitWidget::mousePressEvent(QMouseEvent *event)
{
    if (_tappable && event->button() == Qt::LeftButton) {
        _pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void KitWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (_tappable && _pressed && event->button() == Qt::LeftButton) {
        // The state is reset and the event accepted before tapped(), and nothing touches the
        // control after it. A release outside the control ends the press without a tap.
        _pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            tapped(event->position());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void KitWidget::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter;
    // A held key taps once; its repeats go on to the base class.
    if (_tappable && activates && !event->isAutoRepeat()) {
        event->accept();
        tapped(QRectF(rect()).center());
        return;
    }
    QWidget::keyPressEvent(event);
}

void KitWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void KitWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

KitAccessibility KitWidget::accessibility() const
{
    KitAccessibility facts;
    if (_tappable) {
        facts.role = QAccessible::Button;
        facts.pressable = true;
    }
    return facts;
}

bool KitWidget::accessiblePress()
{
    // Qt withholds input events from a disabled widget, but this call does not come as one, so the
    // state is checked here.
    if (!_tappable || !isEnabled())
        return false;
    tapped(QRectF(rect()).center());
    return true;
}

bool KitWidget::event(QEvent *event)
{
    if (event->type() == QEvent::Paint)
        noteAccessibleChange(this);
    return QWidget::event(event);
}

void kit_stacking::keepOnTop(std::initializer_list<QWidget *> widgets)
{
    if (widgets.size() == 0 || !(*widgets.begin())->parentWidget())
        return;
    // Children lie in stacking order, topmost last, so only the tail is compared. With children a,
    // b, c, d the list {c, d} returns at once, while {d, c} raises d, then c, and leaves a, b, d,
    // c. The size check keeps the tail's start within the list.
    const QObjectList &children = (*widgets.begin())->parentWidget()->children();
    if (children.size() >= qsizetype(widgets.size()) &&
        std::equal(widgets.begin(), widgets.end(), children.cend() - qsizetype(widgets.size())))
        return;
    for (QWidget *widget : widgets)
        widget->raise();
}

QPixmap kit_picture::blankFor(const QWidget &widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    // Sized in device pixels: a 100 by 40 widget at ratio 1.5 gets 150 by 60, which painters still
    // address as 100 by 40 once the ratio is set.
    QPixmap picture(widget.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined until filled.
    picture.fill(Qt::transparent);
    return picture;
}
