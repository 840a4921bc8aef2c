#include "shell/userjot_unread_dot.h"

#include "services/backend.h"
#include "services/userjot_unread.h"

#include <QPainter>

UserjotUnreadDot::UserjotUnreadDot(QColor color, int size, UserjotUnread *flag, QWidget *parent)
    : QWidget(parent)
    , _color(std::move(color))
    , _size(size)
{
    if (!flag && Backend::instance())
        flag = &Backend::instance()->userjotUnread();
    if (flag) {
        connect(flag, &UserjotUnread::changed, this, &UserjotUnreadDot::_follow);
        _follow(flag->value());
    } else {
        _follow(false);
    }
}

void UserjotUnreadDot::_follow(bool unread)
{
    _unread = unread;
    setFixedSize(sizeHint());
    update();
}

QSize UserjotUnreadDot::sizeHint() const
{
    return _unread ? QSize(_size, _size) : QSize(0, 0);
}

void UserjotUnreadDot::paintEvent(QPaintEvent *)
{
    if (!_unread)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawEllipse(QRectF(0, 0, _size, _size));
}
