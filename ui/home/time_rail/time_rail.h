#pragma once

#include "home/time_rail/time_rail_model.h"
#include "look/kit_accessible.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

#include <optional>

class AccountsStore;
class BoardStore;
class CapacityStore;
class SettingsStore;
class StateMessages;
class TimeRailButton;
class TimeRailTrack;
class UrlOpener;
class WorkspacesStore;

// What the rail reads and where its actions go: the viewed day and its hours, the day's capacity
// and meetings, the calendar accounts, the rail's colour, and the board and notices for a meeting
// taken on as a task.
struct TimeRailStores
{
    WorkspacesStore &workspaces;
    CapacityStore &capacity;
    AccountsStore &accounts;
    SettingsStore &settings;
    BoardStore &board;
    StateMessages &messages;
    // Opens a meeting's link; nullptr where nothing opens.
    UrlOpener *urlOpener;
};

// The day at a glance above the board: a header with the day's navigation, the date, the CalDAV
// badge, the free time and meetings, the range button and the calendar sync, over the track of
// the viewed day's hours and meetings. It keeps no data of its own: it follows the state and,
// through refresh(), the time of day.
class TimeRail : public QWidget, public KitAccessible
{
    Q_OBJECT

public:
    static constexpr int railHeight = 84;

    explicit TimeRail(TimeRailStores stores, QWidget *parent = nullptr);

    // Reads the state and the time again; repaints only what changed.
    void refresh();
    const TimeRailModel &model() const { return _model; }

    TimeRailButton *previousButton() const { return _previous; }
    TimeRailButton *dateButton() const { return _date; }
    TimeRailButton *nextButton() const { return _next; }
    TimeRailButton *caldavBadge() const { return _caldav; }
    TimeRailButton *summaryChip() const { return _summary; }
    TimeRailButton *rangeButton() const { return _range; }
    TimeRailButton *syncButton() const { return _sync; }
    TimeRailTrack *track() const { return _track; }

    // A named group for assistive technology, described by the day it shows.
    KitAccessibility accessibility() const override;

    // Which window a meeting opens in: the calendar event it came from, else the meeting itself.
    struct MeetingDetails
    {
        Meeting meeting;
        std::optional<CalendarEventItem> event;
    };
    // Opens the window a tap on a block asks for: the event's, else the meeting's, whose "add as
    // task" is addMeetingAsTask. Returns the choice it made.
    MeetingDetails openMeetingDetails(const Meeting &meeting);
    // Opens the range window over the main window and returns at once.
    void openRangePicker();
    // The meeting window's "add as task": an open task on the board, spotlit, and a notice.
    void addMeetingAsTask(const Meeting &meeting);
    // "Sync calendars": syncs every source and then names each calendar that failed.
    QCoro::Task<> syncCalendars();

    // Opens the settings at a section; the badge of a failed calendar leads there.
    std::function<void(const QString &section)> onOpenSettings;

private:
    void _restyle();
    QList<std::pair<QString, QString>> _failedCalendars() const;

    TimeRailStores _stores;
    TimeRailModel _model;
    TimeRailButton *_previous;
    TimeRailButton *_calendarIcon;
    TimeRailButton *_date;
    TimeRailButton *_next;
    TimeRailButton *_caldav;
    TimeRailButton *_summary;
    TimeRailButton *_range;
    TimeRailButton *_sync;
    TimeRailTrack *_track;
};
