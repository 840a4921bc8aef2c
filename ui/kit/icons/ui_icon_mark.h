#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QWidget>

#include <optional>

// A small painted sign that lets the pointer through: a kit icon in one colour, or an empty
// circle when there is none. With a tint the icon stands inset in a rounded square of its own
// colour, faded.
class UiIconMark : public QWidget
{
public:
    struct Tint
    {
        qreal alpha = 0.12;
        qreal radius = 9;
        qreal inset = 9; // between the square's edge and the icon
    };

    UiIconMark(int size, QWidget *parent = nullptr, std::optional<Tint> tint = std::nullopt);

    void setIcon(Icon icon, const QColor &colour);
    Icon icon() const { return _icon; }
    QColor colour() const { return _colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Tint> _tint;
    Icon _icon = Icon::None;
    QColor _colour;
};
