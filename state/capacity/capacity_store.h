#pragma once

#include "capacity/capacity_calls.h"
#include "capacity/capacity_host.h"
#include "insights/outlook.h"
#include "insights/throughput_summary.h"
#include "records/meeting.h"
#include "store/load_scope.h"
#include "store/state_store.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

// The day's capacity: the meetings of the time rail and those that count as busy time, the free
// minutes of the selected day and the ranked tasks that fit into them (the board's outline), and
// the velocity history with its throughput and the outlook of the coming days.
//
// Reads the working day from the workspaces store, the meetings from the accounts store, the
// switches from the settings and the board through its host. Notes Capacity and Velocity.
// Everything runs on the UI thread.
//
// The virtual members are where tests and measurements bring their own meetings.
class CapacityStore : public StateStore
{
    Q_OBJECT

public:
    CapacityStore(CapacityCalls calls, CapacityHost &host, CapacityStores stores);
    ~CapacityStore() override;

    // A factory for a subclass with the same constructor.
    template<typename Store> static CapacityStoreFactory factory()
    {
        return [](CapacityCalls calls, CapacityHost &host,
                  CapacityStores stores) -> std::unique_ptr<CapacityStore> {
            return std::make_unique<Store>(calls, host, stores);
        };
    }

    // No change is delivered afterwards.
    void dispose();

    // --- Day capacity and today's fitting tasks (capacity_store.cpp) -------------------------
    // Minutes are local clock minutes of a day (calendars/capacity_math.h); the busy time is that
    // of availabilityMeetings().
    int busyMinutesOnDay(const QDateTime &day, int fromMinute, int toMinute) const;
    // The free minutes of the day's whole work window; 0 on a day off.
    int freeMinutesOnDay(const QDateTime &day) const;
    // From this minute of the selected day on time still counts (now on today, the window's
    // end on a past day, its start on a future one).
    int todayEffectiveStartMinute() const;
    int todayRemainingMeetingsMinutes() const;
    int todayMeetingsMinutes() const;
    int totalFreeMinutesToday() const;
    // totalFreeMinutesToday, scaled by the measured velocity while its switch is on.
    int todayRemainingWorkMinutes() const;
    // The ranked roots that fit greedily into the remaining minutes of the selected day;
    // computed once per remaining minutes, selected day and node and ranking version.
    const QSet<QString> &todayFittingNodeIds() const;
    int todayFittingTasksCount() const { return int(todayFittingNodeIds().size()); }
    // Only while the outline is shown.
    bool isNodeFittingToday(const QString &nodeId) const;
    void invalidateFitting();
    // How often the fitting set was computed; for tests and measurements.
    quint64 fittingComputations() const { return _fittingComputations; }
    // The setting allows the outline; it is shown only after the user asks for it.
    bool capacityOutlineEnabled() const;
    bool capacityOutlineShown() const { return _capacityOutlineShown; }
    bool showTodayCapacityOutline() const
    {
        return capacityOutlineEnabled() && _capacityOutlineShown;
    }
    void toggleTodayCapacityOutline();
    void setShowTodayCapacityOutline(bool on);

    // --- Meetings and availability (capacity_meetings.cpp) -----------------------------------
    // The time rail's meetings, and those that count as busy time; composed anew on each read.
    QList<Meeting> meetings() const { return _composeMeetings(false); }
    QList<Meeting> availabilityMeetings() const { return _composeMeetings(true); }

    // --- Velocity history, throughput and outlook (capacity_velocity.cpp) --------------------
    // Free minutes of past work days of the active workspace as first stored, by day key.
    const QMap<QString, int> &workdayCapacity() const { return _workdayCapacity; }
    // The stored minutes of a past work day, else its free minutes now; 0 on a day off.
    int velocityFreeMinutesOn(const QDate &day) const;
    const ThroughputSummary &throughput() const;
    bool throughputEnabled() const;
    // Kept per user on the device.
    void setThroughputEnabled(bool on);
    // The free minutes of the day (from now on today) times the velocity's preview factor.
    qint64 doableMinutesOnDay(const QDate &day) const;
    Outlook outlook() const;

    // --- What the staged load, a workspace switch and sign-out put in and take out ----------
    // Completions of the last 91 days and the stored capacity of past days; writes the
    // capacity of past work days not stored yet.
    QCoro::Task<> loadVelocityHistory(int epoch);
    void clearCapacityAndMeetings();
    // Sign-out only: the cached velocity switch and the outline.
    void clearSignedOutExtras();

protected:
    // Meeting sources of the connections: the Microsoft 365 and Google meetings of the
    // connections shown in the active workspace (for availability, of those whose switch lets
    // them count), converted to local meetings. Virtual so that measurements and tests can bring
    // their own.
    virtual QList<Meeting> _m365Meetings(bool forAvailability) const;
    virtual QList<Meeting> _googleMeetings(bool forAvailability) const;

private:
    QSet<QString> _computeTodayFittingNodeIds(int minutes) const;
    QList<Meeting> _composeMeetings(bool forAvailability) const;

    Preferences *_prefsOrNull() const;
    void _reportError(const QString &context, const std::exception &error);
    VelocityStore *_velocityStore() const;
    // The key the throughput of the moment is computed for.
    QString _throughputKeyNow() const;

    CapacityCalls _calls;
    const LoadScope &_scope;
    CapacityHost &_host;
    StateMessages &_messages;
    SettingsStore &_settings;
    WorkspacesStore &_workspaces;
    AccountsStore &_accounts;

    bool _capacityOutlineShown = false;
    struct FittingCache
    {
        QSet<QString> ids;
        int minutes = 0;
        QDateTime day;
        quint64 nodeGeneration = 0;
        quint64 rankingGeneration = 0;
    };
    mutable std::optional<FittingCache> _fitting;
    mutable quint64 _fittingComputations = 0;
    QMap<QString, int> _workdayCapacity;
    mutable std::optional<ThroughputSummary> _throughputCache;
    mutable std::optional<QString> _throughputKey;
    std::optional<bool> _throughputEnabled;
    // Over the service when the calls bring no store; made on first use.
    mutable std::shared_ptr<VelocityStore> _ownVelocityStore;
};
