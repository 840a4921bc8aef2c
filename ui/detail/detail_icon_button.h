/*
 * Declares a tappable icon button whose measures and colours sit in one style value, so that its
 * look can be swapped later through setStyle without making a new button.
 */
#pragma once

#include "detail/detail_icons.h"
#include "look/kit_widget.h"

#include <functional>
#include <optional>

struct DetailIconButtonStyle
{
    // With both colours transparent by default, a button made without a style is the plain form;
    // giving a fill or a border makes it a pill.
    QSize size = QSize(32, 32);
    qreal iconPx = 18;
    qreal radius = 8;
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
};

// A small icon button of the panel: plain, or a pill with a fill and an outline.
class DetailIconButton : public KitWidget
{
    Q_OBJECT

public:
    using Style = DetailIconButtonStyle;

    DetailIconButton(DetailIcon icon, QColor colour, const QString &tooltip,
                     std::function<void()> onTap, Style style = {}, QWidget *parent = nullptr);

    void setIcon(DetailIcon icon, QColor colour, const QString &tooltip);
    void setStyle(const Style &style);
    DetailIcon icon() const { return _icon; }
    QColor colour() const { return _colour; }

    // Follows the style, so a style with another size also changes the room the button asks of its
    // layout.
    QSize sizeHint() const override { return _style.size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    DetailIcon _icon;
    QColor _colour;
    std::function<void()> _onTap;
    Style _style;
};
