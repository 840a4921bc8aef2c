/*
 * Turns a three-quarter arc by advancing its start angle on a timer, which runs only while the
 * widget is shown and motion is enabled.
 */
#include "progress/ui_busy_spinner.h"

#include "look/kit_motion.h"

#include <QPainter>
#include <QTimer>

UiBusySpinner::UiBusySpinner(int px, QWidget *parent)
    : QWidget(parent)
    , _timer(new QTimer(this))
{
    setFixedSize(px, px);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer->setInterval(16);
    connect(_timer, &QTimer::timeout, this, [this] {
        // At 12 degrees every 16 ms a turn takes 30 ticks, about half a second.
        _angle = (_angle + 12) % 360;
        update();
    });
}

void UiBusySpinner::setColor(const QColor &color)
{
    _color = color;
    update();
}

void UiBusySpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 2;
    p.setPen(QPen(_color, stroke, Qt::SolidLine, Qt::RoundCap));
    // The inset keeps the pen's width and round caps inside the widget.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // Qt counts sixteenths of a degree counter-clockwise, so the negated start turns the arc
    // clockwise.
    p.drawArc(box, -_angle * 16, 270 * 16);
}

void UiBusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (kit_motion::enabled())
        _timer->start();
}

void UiBusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _timer->stop();
}
