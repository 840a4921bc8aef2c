#pragma once

#include "detail/detail_goal_tracker_model.h"
#include "detail/goal_percent_slider.h"
#include "look/kit_widget.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BoardStore;
class DatePicker;
class QHBoxLayout;
class QLineEdit;
class UiGoalProgressBar;
class UiGoalWindowFields;
class UiInlineEditRow;
class UiSegmentTab;

// One labelled input of the goal card: the label small and muted above a dense outlined
// single-line field that reports every keystroke.
class GoalNumberField : public KitWidget
{
    Q_OBJECT

public:
    GoalNumberField(const QString &label, const QString &text, bool isDark,
                    std::function<void(const QString &text)> onChanged, bool numeric,
                    const QString &hint = {}, QWidget *parent = nullptr);

    QLineEdit *controller() const { return _field; }

protected:
    void lookChanged() override;

private:
    QLabel *_label;
    QLineEdit *_field;
    bool _isDark;
};

// The goal block of the detail panel: how far the goal has come, and its window, mode and
// values to edit. Every edit hands one changed copy of the goal to the board at once; the card
// keeps nothing itself.
class DetailGoalTrackerCard : public QWidget
{
    Q_OBJECT

public:
    DetailGoalTrackerCard(BoardStore &board, const Node &node, QWidget *parent = nullptr);

    // The host's newer copy of the goal, or another goal.
    void setNode(const Node &node);
    const DetailGoalTrackerModel &model() const { return _model; }
    const GoalTrackerParts &values() const { return _values; }

    // Answers the window's pickers in tests and pictures; not owned.
    void setDatePicker(DatePicker *picker);
    // Opens one row's editor as a tap on its header does.
    void toggleEditor(const QString &key);

    UiGoalProgressBar *progressBar() const { return _bar; }
    QLabel *paceLabel() const { return _pace; }
    QLabel *daysLabel() const { return _days; }
    QLabel *subtasksLabel() const { return _subtasks; }
    // "window", "mode" or "value"; null while the row is not shown.
    UiInlineEditRow *row(const QString &key) const;
    UiGoalWindowFields *windowFields() const { return _windowFields; }
    QList<UiSegmentTab *> modePills() const { return _pills; }
    GoalPercentSlider *slider() const { return _slider; }
    QLabel *sliderLabel() const { return _sliderLabel; }
    GoalNumberField *currentField() const { return _current; }
    GoalNumberField *targetField() const { return _target; }
    GoalNumberField *unitField() const { return _unit; }

private:
    void _refresh();
    void _buildValueEditor();
    void _hand(const Node &changed);
    void _windowPicked(bool start, std::optional<QDate> day);
    QString _t(const char *key) const;
    Translator _texts() const;
    bool _dark() const;

    BoardStore &_board;
    DetailGoalTrackerModel _model;
    GoalTrackerParts _values;
    QString _valueEditorMode;
    bool _shown = false;
    DatePicker *_datePicker = nullptr;

    UiGoalProgressBar *_bar;
    QLabel *_pace;
    QLabel *_days;
    QLabel *_subtasks;
    UiInlineEditRow *_windowRow;
    UiInlineEditRow *_modeRow;
    UiInlineEditRow *_valueRow;
    UiGoalWindowFields *_windowFields;
    QList<UiSegmentTab *> _pills;
    QPointer<GoalPercentSlider> _slider;
    QPointer<QLabel> _sliderLabel;
    QPointer<GoalNumberField> _current;
    QPointer<GoalNumberField> _target;
    QPointer<GoalNumberField> _unit;
};
