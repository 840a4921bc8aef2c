#pragma once

#include "look/kit_widget.h"

#include <functional>

// A small chip of the settings cards (work-hour presets, weekdays, mail hours): selected, it is
// tinted with its colour, framed in it and labelled bold in it; otherwise it shows the given
// neutral fill, a thin divider border and a medium muted label. Labels are centred on one line
// and cut with an ellipsis. A tap runs the action, if any.
class SettingsChoiceChip : public KitWidget
{
    Q_OBJECT

public:
    SettingsChoiceChip(const QString &label, bool selected, const QColor &colour,
                       const QColor &neutralFill, std::function<void()> onTap,
                       QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    QString _label;
    bool _selected;
    QColor _colour;
    QColor _neutralFill;
    std::function<void()> _onTap;
};
