/*
 * Paints a small tinted button that swaps its icon for a spinner while an add is running. setBusy
 * is the one place that switches the state, and it changes the flag, the spinner and the tappable
 * state together.
 */
#include "detail/detail_quick_add_button.h"

#include "icons/icon_painter.h"
#include "progress/ui_busy_spinner.h"

#include <QPainter>

namespace {

constexpr int quickAddIconPx = 14;

} // namespace

DetailQuickAddButton::DetailQuickAddButton(Icon icon, QColor colour, const QString &tooltip,
                                           std::function<void()> onTap, bool busy, QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _colour(colour)
    , _onTap(std::move(onTap))
    , _spinner(new UiBusySpinner(quickAddIconPx, this))
{
    setFixedSize(side, side);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    _spinner->setColor(colour);
    // Centres the spinner where the icon is painted: (28 - 14) / 2 puts both at 7, so the swap
    // does not shift anything.
    _spinner->move((side - quickAddIconPx) / 2, (side - quickAddIconPx) / 2);
    setBusy(busy);
}

void DetailQuickAddButton::setBusy(bool busy)
{
    _busy = busy;
    _spinner->setVisible(busy);
    setTappable(!busy && bool(_onTap));
    update();
}

void DetailQuickAddButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving the frame in by half a pixel keeps a line one pixel wide wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KitWidget::paintFrame(painter, box, 8, kit_look::withAlpha(_colour, isHovered() ? 0.22 : 0.14),
                          kit_look::withAlpha(_colour, 0.4));
    if (!_busy)
        icon_painter::paint(painter, _icon,
                            QRectF((side - quickAddIconPx) / 2.0, (side - quickAddIconPx) / 2.0,
                                   quickAddIconPx, quickAddIconPx),
                            _colour);
    if (hasFocus())
        paintFocusFrame(painter, box, 8);
}

void DetailQuickAddButton::tapped(const QPointF &)
{
    // Checks the busy flag again, so a tap that still arrives during an add does not start a
    // second one.
    if (!_busy && _onTap)
        _onTap();
}
