#pragma once

#include "selection/ui_selectable_button.h"

#include <optional>

struct PillButtonInputs
{
    bool selected = false;
    bool isDark = false;
};

// A pill that can be selected, in the accent or a given colour. Its owner rebuilds it; it does
// not follow the state by itself.
class UiPillButton : public UiSelectableButton
{
    Q_OBJECT

public:
    struct Parts
    {
        QColor fill;
        QColor border;
        qreal borderWidth = 1;
        QColor text;
        int weight = 500;
    };
    static Parts partsFor(PillButtonInputs options, const std::optional<QColor> &colour,
                          const KitLook &look);

    UiPillButton(const QString &label, PillButtonInputs options, std::function<void()> onTap,
                 std::optional<QColor> colour = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _isDark;
    std::optional<QColor> _colour;
};
