#pragma once

#include "records/workspace.h"
#include "store/load_scope.h"
#include "store/state_store.h"
#include "time/domain_clock.h"
#include "workspaces/workspaces_host.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QRgb>
#include <QString>

#include <exception>
#include <optional>

class Preferences;
class SettingsStore;
class StateMessages;
class SupabaseService;

// The user's workspaces, the active and the personal one, and the working day of the active one:
// work hours, work days and the rail range (kept on the device per workspace), and the day the
// rail and the capacity show.
//
// Notes Workspaces, WorkHours and Capacity (the day's capacity follows the work window). The
// switch itself runs in the state, which clears and reloads every area. Everything runs on the
// UI thread.
class WorkspacesStore : public StateStore
{
    Q_OBJECT

public:
    // Without a service the list stays as it is; without a preferences store the shared one of
    // the process is used, if any.
    WorkspacesStore(SupabaseService *service, Preferences *preferences, StateMessages &messages,
                    SettingsStore &settings, LoadScope &scope, WorkspacesHost &host,
                    QObject *parent = nullptr);
    ~WorkspacesStore() override;

    // No change is delivered afterwards.
    void dispose();

    // --- Workspaces --------------------------------------------------------------------------
    const QList<Workspace> &workspaces() const { return _workspaces; }
    // The active workspace's id, empty without one.
    const QString &workspaceId() const { return _scope.workspaceId(); }
    bool isSwitchingWorkspace() const { return _isSwitchingWorkspace; }
    std::optional<Workspace> activeWorkspace() const;
    std::optional<QString> personalWorkspaceId() const;
    std::optional<Workspace> getWorkspaceById(const QString &id) const;
    // The workspace's colour (ARGB); the accent colour for an unknown id or unreadable colour.
    QRgb getWorkspaceColor(const QString &workspaceId) const;
    // The load's workspace stage: the personal workspace (made when missing), the active one
    // (the stored choice, else the personal one) and the list. False when the load ends here:
    // the personal workspace could not be ensured, or the load was overtaken.
    QCoro::Task<bool> load();
    // Where load() begins: the active workspace, else the one this device stored last; it may
    // still end elsewhere (the stored one is gone, or another user's).
    std::optional<QString> expectedWorkspaceId() const;
    // Takes a loaded list with this device's hours: the first workspace is the personal one, and
    // the active one unless the active id is in the list. Also how pictures and tests without a
    // backend get a workspace.
    void setLoadedWorkspaces(const QList<Workspace> &loaded);
    QCoro::Task<> storeActiveWorkspaceId();
    QCoro::Task<std::optional<Workspace>> createWorkspace(QString color, QString name);
    QCoro::Task<> updateWorkspace(Workspace workspace);
    QCoro::Task<> deleteWorkspace(QString id);
    // Set by the load, the switch and sign-out.
    void setWorkspaceId(const QString &id);
    void setPersonalWorkspaceId(const QString &id);
    void setSwitching(bool on);
    // The list as a load leaves it (pictures and tests fill it without a backend).
    void setWorkspaces(QList<Workspace> workspaces);

    // --- Work hours, work days, rail range and the viewed day (workspaces_work_hours.cpp) ----
    // The active workspace's values; without any workspace the user's hours, every day and the
    // whole day for the rail.
    int workStartHour() const;
    int workEndHour() const;
    QList<int> workDays() const;
    // Whether the weekday of the instant's own date is a work day.
    bool isWorkDay(const QDateTime &day) const;
    int railStartHour() const;
    int railEndHour() const;
    void setWorkspaceWorkHours(int start, int end);
    void setWorkStartHour(int hour);
    void setWorkEndHour(int hour);
    void toggleWorkDay(int isoWeekday);
    void setWorkspaceWorkDays(const QList<int> &days);
    void setWorkspaceRailRange(int start, int end);
    // The day the rail and the capacity show; moves by calendar days, keeping the local time.
    const QDateTime &selectedDay() const { return _selectedDay; }
    void nextDay();
    void prevDay();
    void resetToToday();

private:
    QCoro::Task<> _loadWorkspaces();
    std::optional<QString> _readStoredWorkspaceId() const;
    Preferences *_prefsOrNull() const;
    void _reportError(const QString &context, const QString &error,
                      const std::optional<QString> &userKey = std::nullopt);
    void _reportError(const QString &context, const std::exception &error);
    // Replaces the workspace of the active id in a copy of the list; false when it is not there.
    bool _replaceActiveWorkspace(const Workspace::Changes &changes);

    SupabaseService *_service;
    Preferences *_preferences;
    StateMessages &_messages;
    SettingsStore &_settings;
    // Holds the active workspace's id.
    LoadScope &_scope;
    WorkspacesHost &_host;

    QList<Workspace> _workspaces;
    QString _personalWorkspaceId;
    bool _isSwitchingWorkspace = false;
    QDateTime _selectedDay = DomainClock::now();
};
