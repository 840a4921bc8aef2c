#pragma once

#include "insights/goal_burnup.h"
#include "look/kit_widget.h"
#include "zoom/zoom_goal_burnup_painter.h"

#include <QDate>

#include <optional>

// A goal's burn-up over its window, 190 px high, with a read-out of the day under the pointer.
// Keeps nothing but that day; colours and texts follow the kit's look.
class ZoomGoalBurnupChart : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 190;

    ZoomGoalBurnupChart(const GoalBurnup &burnup, bool behind, QWidget *parent = nullptr);

    void setBurnup(const GoalBurnup &burnup, bool behind);
    const std::optional<QDate> &hoveredDay() const { return _hoveredDay; }
    // What the painter is given for the present look, width and hovered day.
    ZoomGoalBurnupPainter::Inputs painterInputs() const;
    // The actual line's colour: reached, behind, else the accent.
    static QColor lineColorOf(const KitLook &look, const GoalBurnup &burnup, bool behind);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void _hover(std::optional<QDate> day);

    GoalBurnup _burnup;
    bool _behind = false;
    std::optional<QDate> _hoveredDay;
};
