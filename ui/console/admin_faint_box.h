#pragma once

#include "look/kit_widget.h"

class QVBoxLayout;

// The console's faint neutral box with a thin border, round corners and an inset around a
// column of content: the metric card's footer, the trend panels, the switches' ground.
class AdminFaintBox : public KitWidget
{
    Q_OBJECT

public:
    AdminFaintBox(int inset, qreal radius, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return _column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *_column;
    qreal _radius;
};
