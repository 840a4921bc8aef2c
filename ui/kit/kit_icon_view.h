/*
 * Declares a widget that holds one KitIcon and its colour, black unless given, with setters to
 * replace either of them later.
 */
#pragma once

#include "kit_icons.h"

#include <QWidget>

// One kit icon as a fixed-size view.
class KitIconView : public QWidget
{
    Q_OBJECT

public:
    KitIconView(KitIcon icon, int px, QColor color = Qt::black, QWidget *parent = nullptr);

    KitIcon icon() const { return _icon; }
    void setIcon(KitIcon icon);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KitIcon _icon;
    QColor _color;
};
