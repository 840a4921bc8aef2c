/*
 * Declares a widget of px × px that shows one ViewIcon in one colour, both of which can be
 * replaced later through setters.
 */
#pragma once

#include "icons/kit_icons.h"

#include <QWidget>

// One kit icon as a fixed-size view.
class KitIconView : public QWidget
{
    Q_OBJECT

public:
    KitIconView(ViewIcon icon, int px, QColor color = Qt::black, QWidget *parent = nullptr);

    ViewIcon icon() const { return _icon; }
    void setIcon(ViewIcon icon);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ViewIcon _icon;
    QColor _color;
};
