/*
 * Declares a widget that displays a goal mode and passes on what the user chooses or types. The
 * mode shown changes only through setMode, so the owner stays in charge of the value.
 */
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class GoalNumberField;
class QLabel;
class UiSegmentTab;

// How a new goal measures progress: three tabs, the chosen mode's explanation and, for a
// measured goal, its target and unit.
class CreateGoalModeFields : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        // Receives the mode's key, such as "metric", not its translated label. Each of the three
        // callbacks may be left empty.
        std::function<void(const QString &mode)> onMode;
        std::function<void(const QString &text)> onTarget;
        std::function<void(const QString &text)> onUnit;
    };

    CreateGoalModeFields(const QString &mode, const QString &target, const QString &unit,
                         Inputs inputs, QWidget *parent = nullptr);

    void setMode(const QString &mode);

    const QList<UiSegmentTab *> &tabs() const { return _tabs; }
    QLabel *explanation() const { return _explanation; }
    GoalNumberField *targetField() const { return _target; }
    GoalNumberField *unitField() const { return _unit; }
    QWidget *metricFields() const { return _metric; }

private:
    Inputs _inputs;
    QString _mode;
    // In the order of the mode list, which setMode relies on to match them by index.
    QList<UiSegmentTab *> _tabs;
    QLabel *_explanation;
    QWidget *_metric;
    GoalNumberField *_target;
    GoalNumberField *_unit;
};
