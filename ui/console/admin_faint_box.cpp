/*
 * Fills the widget's whole rect with a rounded frame coloured from the current look on each paint,
 * while a layout without spacing, inset equally on four sides, holds what callers put into
 * column().
 */
#include "console/admin_faint_box.h"

#include "console/admin_console_look.h"

#include <QPainter>
#include <QVBoxLayout>

AdminFaintBox::AdminFaintBox(int inset, qreal radius, QWidget *parent)
    : KitWidget(parent)
    , _column(new QVBoxLayout(this))
    , _radius(radius)
{
    _column->setContentsMargins(inset, inset, inset, inset);
    _column->setSpacing(0);
}

void AdminFaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), _radius, admin_console_look::faintFill(look()),
               admin_console_look::faintBorder(look()));
}
