#pragma once

#include "look/kit_widget.h"

#include <QColor>
#include <QString>

// A small colour swatch with its caption, under the statistics bars.
class VelocityBarLegend : public KitWidget
{
    Q_OBJECT

public:
    VelocityBarLegend(const QColor &color, const QString &label, QWidget *parent = nullptr);

    const QColor &color() const { return _color; }
    const QString &label() const { return _label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
    QString _label;
};
