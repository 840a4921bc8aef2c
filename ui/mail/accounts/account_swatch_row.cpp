/*
 * Lays out, paints and handles a wrapping row of colour circles. The same swatchRect gives the box
 * for painting, taps and the focus frame, and swatchesPerRow decides the wrapping for it and for
 * the height, so they agree at any width. The choice is stored as colour text and turned into an
 * index when needed. Taps and arrow keys store the new colour first and then call onChosen, while
 * setCurrent from outside stays silent.
 */
#include "mail/accounts/account_swatch_row.h"

#include "icons/icon_painter.h"
#include "mail/accounts/account_form_outcome.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Room around each circle for its ring and glow.
constexpr int swatchRowPad = 4;

// The last circle in a row needs no gap, so one gap is added before dividing by the step of 34: a
// width of 200 holds 5 circles, and 204 is the first to hold 6. The minimum of 1 keeps callers
// from dividing by zero on a very narrow widget.
int swatchesPerRow(int width)
{
    const int step = AccountSwatchRow::swatchSize + AccountSwatchRow::swatchGap;
    return std::max(1, (width - 2 * swatchRowPad + AccountSwatchRow::swatchGap) / step);
}

} // namespace

AccountSwatchRow::AccountSwatchRow(QStringList colours, QWidget *parent)
    : KitWidget(parent)
    , _colours(std::move(colours))
{
    setObjectName(QStringLiteral("accountSwatchRow"));
    setTappable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void AccountSwatchRow::setCurrent(const QString &colour)
{
    // Compares the exact text, so the same colour in other letter case is stored and repainted,
    // though chosenIndex does not change.
    if (_current == colour)
        return;
    _current = colour;
    update();
}

int AccountSwatchRow::chosenIndex() const
{
    for (int i = 0; i < _colours.size(); ++i) {
        if (account_form_rules::sameColour(_colours.at(i), _current))
            return i;
    }
    return -1;
}

QRect AccountSwatchRow::swatchRect(int index, int width) const
{
    if (index < 0 || index >= _colours.size())
        return {};
    const int perRow = swatchesPerRow(width);
    const int step = swatchSize + swatchGap;
    // Index 7 at a width of 200, with 5 per row, is column 2 of row 1: x is 4 + 2 * 34 = 72 and y
    // is 4 + 34 = 38.
    return {swatchRowPad + (index % perRow) * step, swatchRowPad + (index / perRow) * step,
            swatchSize, swatchSize};
}

int AccountSwatchRow::heightForWidth(int width) const
{
    const int perRow = swatchesPerRow(width);
    // Rounds up: 10 colours at 5 per row make 2 rows and a height of 8 + 52 + 8 = 68. An empty
    // list still takes the height of one row.
    const int rows = std::max<int>(1, int((_colours.size() + perRow - 1) / perRow));
    return 2 * swatchRowPad + rows * swatchSize + (rows - 1) * swatchGap;
}

QSize AccountSwatchRow::sizeHint() const
{
    // Wide enough for all colours in one row; 10 of them ask for 348.
    const int width = 2 * swatchRowPad + int(_colours.size()) * (swatchSize + swatchGap);
    return {width, heightForWidth(width)};
}

void AccountSwatchRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int chosen = chosenIndex();
    for (int i = 0; i < _colours.size(); ++i) {
        const QRectF box = swatchRect(i, width());
        const QColor colour(_colours.at(i));
        // The glow goes under the circle, which then covers its middle. It reaches 3.5 outwards
        // and so stays within the padding of 4.
        if (i == chosen) {
            QColor glow = colour;
            glow.setAlphaF(0.35);
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(box.adjusted(-3.5, -3.5, 3.5, 3.5));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
        if (i == chosen) {
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(Qt::NoBrush);
            // Half of the 2 wide pen falls on each side of its path, so moving in by 1 puts the
            // ring's outer edge on the circle's edge.
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
            icon_painter::paint(painter, Icon::Check, box.adjusted(6, 6, -6, -6), Qt::white);
        }
    }
    if (hasFocus() && chosen >= 0)
        paintFocusFrame(painter, QRectF(swatchRect(chosen, width())).adjusted(-3, -3, 3, 3),
                        swatchSize / 2.0 + 3);
}

void AccountSwatchRow::tapped(const QPointF &point)
{
    for (int i = 0; i < _colours.size(); ++i) {
        // The target is 2 larger on each side, which still leaves 4 of the gap between neighbours,
        // so no point belongs to two circles. A tap elsewhere changes nothing.
        const QRectF box = QRectF(swatchRect(i, width())).adjusted(-2, -2, 2, 2);
        if (box.contains(point)) {
            setCurrent(_colours.at(i));
            if (onChosen)
                onChosen(_colours.at(i));
            return;
        }
    }
}

void AccountSwatchRow::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // Other keys go to the base class. An empty list does too, as the wrap below would divide by
    // zero.
    if (step == 0 || _colours.isEmpty()) {
        KitWidget::keyPressEvent(event);
        return;
    }
    const int from = chosenIndex();
    // Adding the size keeps the dividend from going negative: Left from 0 of 10 gives 9, and Right
    // from 9 gives 0. With no swatch chosen, either arrow picks the first.
    const int to = from < 0 ? 0 : int((from + step + _colours.size()) % _colours.size());
    setCurrent(_colours.at(to));
    if (onChosen)
        onChosen(_colours.at(to));
    event->accept();
}
