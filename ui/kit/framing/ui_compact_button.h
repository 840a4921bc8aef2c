#pragma once

#include "icons/icon.h"
#include "selection/ui_selectable_button.h"

// A compact filled button, 28 px high, in the user's primary colour.
class UiCompactButton : public UiSelectableButton
{
    Q_OBJECT

public:
    struct Colours
    {
        QColor background;
        QColor foreground;
    };
    // The primary colour itself (not the lightened accent); under the monochrome preset in dark
    // mode the text takes the page background so that it stays readable on the light grey.
    static Colours coloursFor(const KitLook &look);

    UiCompactButton(const QString &label, Icon icon, std::function<void()> onPressed,
                    QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icon _icon;
};
