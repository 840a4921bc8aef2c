#pragma once

#include <QList>
#include <QWidget>

class CapacityStore;
class QComboBox;
class QLabel;
class SettingsChoiceChip;
class SettingsStore;
class SettingsWorkDaysRow;
class UiSwitch;
class WorkspacesStore;

// Work hours and daily capacity of the active workspace: the workspace tag, start and end
// selectors, four presets, the work days and the switch of the board's capacity outline. Every
// control calls one setter; what it shows always comes from the state.
class SettingsWorkHoursCard : public QWidget
{
    Q_OBJECT

public:
    SettingsWorkHoursCard(SettingsStore &settings, WorkspacesStore &workspaces,
                          CapacityStore &capacity, QWidget *parent = nullptr);

    QLabel *workspaceTag() const { return _tag; }
    QComboBox *startSelector() const { return _start; }
    QComboBox *endSelector() const { return _end; }
    QList<SettingsChoiceChip *> presetChips() const { return _presets; }
    SettingsWorkDaysRow *workDaysRow() const { return _days; }
    UiSwitch *outlineSwitch() const { return _outline; }

private:
    void _rebuild();

    SettingsStore &_settings;
    WorkspacesStore &_workspaces;
    CapacityStore &_capacity;
    QWidget *_body = nullptr;
    QLabel *_tag = nullptr;
    QComboBox *_start = nullptr;
    QComboBox *_end = nullptr;
    QList<SettingsChoiceChip *> _presets;
    SettingsWorkDaysRow *_days = nullptr;
    UiSwitch *_outline = nullptr;
};
