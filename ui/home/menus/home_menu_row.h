#pragma once

#include "look/kit_widget.h"

// A painted row of the home's pop-up menus: tappable, of a fixed height, with the rounded wash
// under the pointer and the focus frame on the same inset box as the menus' own items have.
class HomeMenuRow : public KitWidget
{
    Q_OBJECT

protected:
    HomeMenuRow(int height, QWidget *parent);

    // The wash under the pointer: painted first.
    void paintWash(QPainter &painter) const;
    // The keyboard focus: painted last.
    void paintFocus(QPainter &painter) const;

private:
    QRectF _box() const;
};
