#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

// An icon in a colour on a rounded square tinted with that colour (stronger in dark mode).
class AdminIconBadge : public KitWidget
{
    Q_OBJECT

public:
    AdminIconBadge(Icon icon, int side, int iconSize, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    const QColor &color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icon _icon;
    int _iconSize;
    QColor _color;
};
