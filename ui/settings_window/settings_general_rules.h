#pragma once

#include <QList>
#include <QString>

#include <optional>

class Workspace;

// The general settings' fixed choices and labels, without widgets.
namespace settings_general_rules {

struct WorkHourPreset
{
    // A fixed text, or (for the full day) a catalogue key.
    QString label;
    bool labelIsKey = false;
    int start = 0;
    int end = 0;
};

QList<WorkHourPreset> workHourPresets();
// The hours the mail card offers, in order.
QList<int> notifyHours();
// A selector entry: the hour in two digits and ":00 Uhr", in both languages.
QString hourEntryLabel(int hour);
// A mail hour chip: the hour in two digits and ":00".
QString notifyHourLabel(int hour);
// What a selector shows: the hour when it is among its entries, else its default.
int startSelectorHour(int start);
int endSelectorHour(int end);
// The name the work-hours tag names: the workspace's, or "Workspace" without one or a name.
QString workspaceTagName(const std::optional<Workspace> &workspace);

} // namespace settings_general_rules
