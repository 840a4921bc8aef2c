#pragma once

#include <QList>
#include <QWidget>

class WorkspacesStore;
class SettingsChoiceChip;

// The active workspace's work days: a label and seven chips of equal width, Monday first; a tap
// switches that day on or off (the last day stays, and nothing changes without a workspace).
class SettingsWorkDaysRow : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWorkDaysRow(WorkspacesStore &workspaces, QWidget *parent = nullptr);

    // Monday to Sunday.
    QList<SettingsChoiceChip *> chips() const { return _chips; }

private:
    void _rebuild();

    WorkspacesStore &_workspaces;
    QWidget *_body = nullptr;
    QList<SettingsChoiceChip *> _chips;
};
