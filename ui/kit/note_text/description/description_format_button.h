#pragma once

#include "icons/icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

#include <functional>

// A small icon button of the description field: the icon in one colour, an ink highlight while
// hovered or pressed, a tooltip. It never takes the focus, so the editor keeps it.
class DescriptionFormatButton : public QAbstractButton
{
    Q_OBJECT

public:
    DescriptionFormatButton(Icon icon, const QString &tooltip, const QColor &color,
                            std::function<void()> onTap, QWidget *parent = nullptr);

    Icon icon() const { return _icon; }
    void setColor(const QColor &color);
    // Icon size and insets in logical pixels; 16 with 7 beside and 5 above and below by default.
    void setGeometryOf(qreal iconSize, QMargins insets, qreal radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icon _icon;
    QColor _color;
    qreal _iconSize = 16;
    QMargins _insets{7, 5, 7, 5};
    qreal _radius = 7;
};
