#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>
#include <optional>

// A flat icon button with an optional count after the icon; without an action it is faint
// and inert.
class UiGhostIconButton : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QColor icon;
        bool showCount = false;
        QString countText;
        QColor count;
        QColor hover;
        bool reacts = false;
    };
    static Parts partsFor(bool hasAction, const std::optional<QColor> &colour, int count,
                          const KitLook &look);

    UiGhostIconButton(Icon icon, const QString &tooltip, std::function<void()> onPressed = {},
                      std::optional<QColor> colour = {}, int count = 0, QWidget *parent = nullptr);

    void setCount(int count);
    // Without an action the button is shown muted and takes no taps.
    void setOnPressed(std::function<void()> onPressed);
    const Parts &parts() const { return _parts; }
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override;

private:
    Icon _icon;
    std::function<void()> _onPressed;
    std::optional<QColor> _colour;
    int _count;
    Parts _parts;
};
