/*
 * Keeps a lasting button around a replaceable chip and turns a tap into a menu or a plain action.
 * setChip swaps what is painted, while setMenu and setAction store the callbacks that a tap uses
 * later. The menu is built anew on each opening from the items callback, and the value of the
 * chosen row goes back through the other callback.
 */
#include "capture/capture_chip_button.h"

#include "look/kit_popup.h"
#include "selection/kit_menu_row.h"
#include "selection/ui_quick_chip.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QWidgetAction>

namespace {

constexpr int menuRowHeight = 34;

// One row of a chip's menu: the label, bold for the value in effect, muted for "none".
class CaptureMenuRow : public KitMenuRow
{
public:
    CaptureMenuRow(const QuickCaptureController::MenuItem &item, QWidgetAction *action, QMenu *menu)
        : KitMenuRow(action, menu, menuRowHeight, 180)
        , _item(item)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintHover(painter);
        const QFont font = look().font(13, _item.bold ? 700 : 400);
        painter.setFont(font);
        painter.setPen(_item.muted ? look().muted : look().onSurface);
        const QRectF text = QRectF(rect()).adjusted(14, 0, -14, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(_item.label, Qt::ElideRight, text.width()));
    }

private:
    // A copy, because the list the row is built from is gone once the menu has been filled.
    QuickCaptureController::MenuItem _item;
};

} // namespace

CaptureChipButton::CaptureChipButton(QWidget *parent)
    : KitWidget(parent)
{
    setTappable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
}

void CaptureChipButton::setChip(Icon icon, const QString &label, bool active,
                                std::optional<QColor> colour)
{
    // deleteLater leaves the old chip alive until control is back in the event loop, so it is
    // hidden first and does not show beside the new one.
    if (_chip) {
        _chip->hide();
        _chip->deleteLater();
    }
    _label = label;
    _active = active;
    _chip = new UiQuickChip(icon, label, active, colour, this);
    // Taps go to the button; the chip only paints.
    _chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout()->addWidget(_chip);
    setAccessibleName(label);
    // The size hint is the chip's own, so the surrounding layout has to ask for it again after a
    // swap.
    updateGeometry();
}

void CaptureChipButton::setMenu(Items items, Chosen chosen)
{
    _items = std::move(items);
    _chosen = std::move(chosen);
}

QSize CaptureChipButton::sizeHint() const
{
    return _chip ? _chip->sizeHint() : QSize(0, 0);
}

void CaptureChipButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    paintFocusFrame(painter, box, box.height() / 2);
}

void CaptureChipButton::tapped(const QPointF &)
{
    // Items take precedence: with both a menu and an action set, the action does not run.
    if (_items) {
        _openMenu();
        return;
    }
    if (_action)
        _action();
}

void CaptureChipButton::_openMenu()
{
    // The closed menu deletes itself, and the guarded pointer then turns null on its own.
    if (_menu)
        _menu->close();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setWindowFlag(Qt::FramelessWindowHint);
    kit_popup::prepare(menu, 10);
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; "
                                       "border-radius: 10px; padding: 4px 0; }")
                            .arg(look().card.name(), look().divider.name()));
    for (const QuickCaptureController::MenuItem &item : _items()) {
        // An empty value marks a divider, so a choice meaning "nothing" needs a value of its own,
        // such as "none" or "0".
        if (item.value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        auto *action = new QWidgetAction(menu);
        action->setText(item.label);
        action->setData(item.value);
        action->setDefaultWidget(new CaptureMenuRow(item, action, menu));
        menu->addAction(action);
        const QString value = item.value;
        connect(action, &QAction::triggered, this, [this, value] {
            if (_chosen)
                _chosen(value);
        });
    }
    _menu = menu;
    // popup returns at once, so the choice arrives later through the triggered connections.
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}
