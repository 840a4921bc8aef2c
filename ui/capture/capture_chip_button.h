#pragma once

#include "capture/quick_capture_controller.h"
#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QMenu>
#include <QPointer>

#include <functional>
#include <optional>

class UiQuickChip;

// A quick chip that reacts: a tap runs its action or opens its menu. The chip inside is
// replaced whenever what it shows changes; the button itself stays, so a choice made through
// it never removes the widget that is reporting it.
class CaptureChipButton : public KitWidget
{
    Q_OBJECT

public:
    using Items = std::function<QList<QuickCaptureController::MenuItem>()>;
    using Chosen = std::function<void(const QString &value)>;

    explicit CaptureChipButton(QWidget *parent = nullptr);

    void setChip(Icon icon, const QString &label, bool active, std::optional<QColor> colour = {});
    // A tap runs the action.
    void setAction(std::function<void()> action) { _action = std::move(action); }
    // A tap opens a menu of the items (built each time); a choice reports the item's value.
    void setMenu(Items items, Chosen chosen);

    UiQuickChip *chip() const { return _chip; }
    QString label() const { return _label; }
    bool isActive() const { return _active; }
    QMenu *openMenu() const { return _menu; }
    QSize sizeHint() const override;

protected:
    void tapped(const QPointF &point) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _openMenu();

    UiQuickChip *_chip = nullptr;
    QString _label;
    bool _active = false;
    std::function<void()> _action;
    Items _items;
    Chosen _chosen;
    QPointer<QMenu> _menu;
};
