/*
 * Lays out round swatches in as many columns as the width allows, paints them, and turns taps,
 * arrow keys and accessibility presses into calls of onChosen. Painting, hit testing and the
 * accessible rectangles take their boxes from swatchRect, which shares its column count with
 * heightForWidth, so they agree at a given width. Choosing does not move the selection here: the
 * highlight changes only through setSelected.
 */
#include "selection/ui_swatch_row.h"

#include "icons/icon_painter.h"
#include "look/kit_look.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

UiSwatchRow::UiSwatchRow(QList<QColor> colours, Geometry geometry, QWidget *parent)
    : KitWidget(parent)
    , _colours(std::move(colours))
    , _geometry(geometry)
{
    setObjectName(QStringLiteral("uiSwatchRow"));
    setTappable(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void UiSwatchRow::setSelected(int index)
{
    // Any index outside the list becomes -1, which matches no swatch when painting, so a colour
    // that is not offered leaves the row without a mark.
    if (index < 0 || index >= count())
        index = -1;
    if (_selected == index)
        return;
    _selected = index;
    update();
}

int UiSwatchRow::_perRow(int width) const
{
    const int step = _geometry.diameter + _geometry.gap;
    // n swatches need n * step - gap between the pads, so one gap is added back before dividing.
    // With the default geometry a width of 200 gives (200 - 10 + 8) / 38 = 5. The minimum of 1
    // keeps the divisions by this count valid at narrow widths.
    return std::max(1, (width - 2 * _geometry.pad + _geometry.gap) / step);
}

QRect UiSwatchRow::swatchRect(int index, int width) const
{
    if (index < 0 || index >= count())
        return {};
    const int perRow = _perRow(width);
    const int step = _geometry.diameter + _geometry.gap;
    return {_geometry.pad + (index % perRow) * step, _geometry.pad + (index / perRow) * step,
            _geometry.diameter, _geometry.diameter};
}

int UiSwatchRow::heightForWidth(int width) const
{
    const int perRow = _perRow(width);
    // Rounds up: 7 swatches at 5 per row make (7 + 4) / 5 = 2 rows, 10 + 60 + 8 = 78 high by
    // default. An empty list still takes one row.
    const int rows = std::max(1, (count() + perRow - 1) / perRow);
    return 2 * _geometry.pad + rows * _geometry.diameter + (rows - 1) * _geometry.gap;
}

QSize UiSwatchRow::sizeHint() const
{
    // The width that fits all swatches on one row: 5 by default need 10 + 5 * 38 - 8 = 192, for
    // which _perRow gives exactly 5 again.
    const int width =
        2 * _geometry.pad + count() * (_geometry.diameter + _geometry.gap) - _geometry.gap;
    return {width, heightForWidth(width)};
}

QSize UiSwatchRow::minimumSizeHint() const
{
    // One swatch wide and one row high: the rows it needs at its width come through
    // heightForWidth. A minimum as high as one swatch per row would make every column that
    // holds the row as tall as all the rows.
    const int side = 2 * _geometry.pad + _geometry.diameter;
    return {side, side};
}

void UiSwatchRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal glow = _geometry.glow;
    for (int i = 0; i < count(); ++i) {
        const QRectF box = swatchRect(i, width());
        const QColor &colour = _colours.at(i);
        // Reset for each swatch, since the selected one leaves a white pen behind.
        painter.setPen(Qt::NoPen);
        if (i == _selected) {
            painter.setBrush(kit_look::withAlpha(colour, 0.35));
            painter.drawEllipse(box.adjusted(-glow, -glow, glow, glow));
        }
        painter.setBrush(colour);
        painter.drawEllipse(box);
        if (i == _selected) {
            // A pen is centred on its outline, so moving in by half its width keeps the ring
            // inside the circle.
            const qreal inset = _geometry.ring / 2;
            painter.setPen(QPen(Qt::white, _geometry.ring));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
            const qreal mark = box.width() * _geometry.markInset;
            icon_painter::paint(painter, Icon::Check, box.adjusted(mark, mark, -mark, -mark),
                                Qt::white);
        }
    }
    if (hasFocus()) {
        // With nothing selected the frame marks the first swatch, the one either arrow key would
        // then choose.
        const int at = std::max(0, _selected);
        paintFocusFrame(painter, QRectF(swatchRect(at, width())).adjusted(-3, -3, 3, 3),
                        _geometry.diameter / 2.0 + 3);
    }
}

void UiSwatchRow::_choose(int index)
{
    if (onChosen)
        onChosen(index);
}

void UiSwatchRow::tapped(const QPointF &point)
{
    for (int i = 0; i < count(); ++i) {
        // The square box grown by 2 on each side counts as a hit, corners included; the first
        // match wins.
        if (QRectF(swatchRect(i, width())).adjusted(-2, -2, 2, 2).contains(point)) {
            _choose(i);
            return;
        }
    }
}

void UiSwatchRow::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // Also keeps an empty row away from the modulo by count() below.
    if (step == 0 || count() == 0) {
        KitWidget::keyPressEvent(event);
        return;
    }
    // Adding count() keeps the left side from going negative, so the ends wrap: of 5 swatches,
    // Left from 0 gives 4 and Right from 4 gives 0.
    _choose(_selected < 0 ? 0 : (_selected + step + count()) % count());
    event->accept();
}

KitAccessibility UiSwatchRow::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::List;
    return facts;
}

int UiSwatchRow::accessibleChildCount() const
{
    return count();
}

KitAccessibility UiSwatchRow::accessibleChild(int index) const
{
    // A colour has no words of its own here: its code names it.
    KitAccessibility facts;
    facts.role = QAccessible::RadioButton;
    facts.name = _colours.value(index).name();
    facts.checked = index == _selected;
    facts.pressable = true;
    return facts;
}

QRect UiSwatchRow::accessibleChildRect(int index) const
{
    return swatchRect(index, width());
}

bool UiSwatchRow::accessiblePressChild(int index)
{
    if (index < 0 || index >= count())
        return false;
    _choose(index);
    return true;
}
