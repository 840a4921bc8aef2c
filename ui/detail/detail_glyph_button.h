/*
 * Declares a tappable icon widget whose icon, colour and look can be swapped after construction,
 * while its callback is set once.
 */
#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>
#include <optional>

struct DetailGlyphButtonStyle
{
    QSize size = QSize(32, 32);
    qreal iconPx = 18;
    qreal radius = 8;
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    // Compares each field, which lets setStyle leave an unchanged button alone.
    bool operator==(const DetailGlyphButtonStyle &) const = default;
};

// A small icon button of the panel: plain, or a pill with a fill and an outline.
class DetailGlyphButton : public KitWidget
{
    Q_OBJECT

public:
    using Style = DetailGlyphButtonStyle;

    DetailGlyphButton(Icon icon, QColor colour, const QString &tooltip, std::function<void()> onTap,
                      Style style = {}, QWidget *parent = nullptr);

    void setIcon(Icon icon, QColor colour, const QString &tooltip);
    void setStyle(const Style &style);
    Icon icon() const { return _icon; }
    QColor colour() const { return _colour; }

    // Equals the fixed size set from the same style, so layouts and the widget agree.
    QSize sizeHint() const override { return _style.size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    Icon _icon;
    QColor _colour;
    // May be empty; the constructor then leaves the button untappable.
    std::function<void()> _onTap;
    Style _style;
};
