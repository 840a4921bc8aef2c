#pragma once

#include "icons/icon.h"
#include "look/kit_motion.h"
#include "look/kit_widget.h"

#include <functional>
#include <optional>

struct BarToggleInputs
{
    bool active = false;
    bool showSwitch = false;
};

// The toggle chip of section headers: icon, label, an optional count and an optional small
// switch; its colours and the switch's disc slide over 150 ms.
class UiBarToggle : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QColor foreground;
        QColor background;
        QColor label;
        int labelWeight = 500;
        bool showCount = false;
        QString countText;
        QColor count;
        QColor switchFill;
        bool discRight = false;
    };
    static Parts partsFor(bool active, const QColor &colour, std::optional<int> count,
                          const KitLook &look);

    UiBarToggle(Icon icon, const QString &label, BarToggleInputs options, const QColor &colour,
                std::function<void()> onTap, std::optional<int> count = {},
                const QString &tooltip = {}, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return _active; }
    // None or 0 shows no count.
    void setCount(std::optional<int> count);
    std::optional<int> count() const { return _count; }
    // How far the look has moved towards active: 0 inactive, 1 active.
    qreal activeShare() const { return _share->value(); }
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    Icon _icon;
    QString _label;
    bool _active;
    QColor _colour;
    std::function<void()> _onTap;
    std::optional<int> _count;
    bool _showSwitch;
    KitTween *_share;
};
