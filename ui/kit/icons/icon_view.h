#pragma once

#include "icons/icon.h"

#include <QWidget>

// One icon as a fixed-size view, blitted from the icon cache.
class IconView : public QWidget
{
    Q_OBJECT

public:
    IconView(Icon icon, int px, QColor colour = Qt::black, QWidget *parent = nullptr);

    Icon icon() const { return _icon; }
    void setIcon(Icon icon);
    void setColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icon _icon;
    QColor _colour;
};
