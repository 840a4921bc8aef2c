/*
 * Paints the shared card frame and gives derived cards an inset column to fill.
 */
#include "statistics/velocity_card.h"

#include <QPainter>
#include <QVBoxLayout>

VelocityCard::VelocityCard(QWidget *parent)
    : KitWidget(parent)
    , _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(18, 18, 18, 18);
    // Derived cards set each gap themselves, as the headline card does with addSpacing.
    _column->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void VelocityCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), 14, look().card, look().divider);
}
