#pragma once

#include "selection/ui_selectable_button.h"

// A small chip of the settings cards (work-hour presets, weekdays, mail hours): selected, it is
// tinted with its colour, framed in it and labelled bold in it; otherwise it shows the given
// neutral fill, a thin divider border and a medium muted label. Labels are centred on one line
// and cut with an ellipsis. A tap runs the action, if any.
class SettingsChoiceChip : public UiSelectableButton
{
    Q_OBJECT

public:
    SettingsChoiceChip(const QString &label, bool selected, const QColor &colour,
                       const QColor &neutralFill, std::function<void()> onTap,
                       QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _colour;
    QColor _neutralFill;
};
