#pragma once

#include "look/kit_widget.h"

class QVBoxLayout;

// The frame every card of the statistics canvas shares: the card colour, a thin divider border,
// corner radius 14 and an inset of 18 around a column of content.
class VelocityCard : public KitWidget
{
    Q_OBJECT

public:
    explicit VelocityCard(QWidget *parent = nullptr);

protected:
    QVBoxLayout *column() const { return _column; }
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *_column;
};
