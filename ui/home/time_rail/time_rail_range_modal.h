#pragma once

#include "home/time_rail/time_rail_range_controller.h"

#include <QWidget>

class WorkspacesStore;
class IconView;
class QComboBox;
class QLabel;
class TimeRailRangeOption;
class UiGhostIconButton;

// The small window in which the rail's hours are chosen for the active workspace: the full day,
// the work hours, or a custom start and end. Every choice is stored at once; the two options
// close the window, the custom lists leave it open. It follows the state, so the marked option
// and the rail behind it change with each stored range.
class TimeRailRangeModal : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 420;

    explicit TimeRailRangeModal(WorkspacesStore &workspaces, QWidget *parent = nullptr);

    const TimeRailRangeController &controller() const { return _controller; }
    TimeRailRangeOption *fullDayOption() const { return _fullDay; }
    TimeRailRangeOption *workHoursOption() const { return _workHours; }
    QComboBox *startList() const { return _start; }
    QComboBox *endList() const { return _end; }
    QLabel *subtitleLabel() const { return _subtitle; }
    // Hidden unless the custom option is marked.
    QLabel *spanLabel() const { return _span; }
    QWidget *customBox() const { return _custom; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _rebuild();
    void _close();

    WorkspacesStore &_workspaces;
    TimeRailRangeController _controller;
    IconView *_icon;
    QLabel *_title;
    QLabel *_subtitle;
    UiGhostIconButton *_closeButton;
    TimeRailRangeOption *_fullDay;
    TimeRailRangeOption *_workHours;
    QWidget *_custom;
    QLabel *_customLabel;
    QLabel *_span;
    QLabel *_startLabel;
    QLabel *_endLabel;
    QComboBox *_start;
    QComboBox *_end;
};
