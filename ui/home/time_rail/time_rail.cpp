/*
 * Ties the state stores to the rail above the board: a header of buttons over a track of hours and
 * meetings. A store change or a new look runs refresh(), which gathers one set of inputs, has
 * TimeRailModel build the texts and blocks from them, and hands the result to the buttons and the
 * track through _restyle(). Taps go the other way, into the workspaces store, the calendar sync,
 * or a window for a meeting or the hour range. The rail reads the stores by reference, so they
 * have to outlive it.
 */
#include "home/time_rail/time_rail.h"

#include "accounts/accounts_store.h"
#include "app_translations.h"
#include "board/store/board_store.h"
#include "calendar_mail/connection_test_result.h"
#include "capacity/capacity_store.h"
#include "framing/kit_window_stack.h"
#include "home/time_rail/time_rail_button.h"
#include "home/time_rail/time_rail_range_modal.h"
#include "home/time_rail/time_rail_track.h"
#include "look/kit_look_provider.h"
#include "mail/meetings/m365_meeting_detail_modal.h"
#include "mail/meetings/meeting_detail_modal.h"
#include "messages/state_messages.h"
#include "records/client_id.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"
#include "workspaces/workspaces_store.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// The day buttons capture the workspaces store itself, not the stores parameter, which is gone
// once the constructor returns. _calendarIcon and _summary get no callback, so they stay plain
// markers whatever their parts say.
TimeRail::TimeRail(TimeRailStores stores, QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _previous(new TimeRailButton([&spaces = stores.workspaces] { spaces.prevDay(); }))
    , _calendarIcon(new TimeRailButton)
    , _date(new TimeRailButton([&spaces = stores.workspaces] { spaces.resetToToday(); }))
    , _next(new TimeRailButton([&spaces = stores.workspaces] { spaces.nextDay(); }))
    , _caldav(new TimeRailButton([this] {
        // Both conditions are read at the tap, so a callback set after construction works, and a
        // badge without a failure does nothing.
        if (_model.caldavFailed && onOpenSettings)
            onOpenSettings(QStringLiteral("calendars"));
    }))
    , _summary(new TimeRailButton)
    , _range(new TimeRailButton([this] { openRangePicker(); }))
    , _sync(new TimeRailButton([this] { syncCalendars(); }))
    , _track(new TimeRailTrack)
{
    setObjectName(QStringLiteral("timeRail"));
    setFixedHeight(railHeight);
    _previous->setObjectName(QStringLiteral("timeRailPrevious"));
    _date->setObjectName(QStringLiteral("timeRailDate"));
    _next->setObjectName(QStringLiteral("timeRailNext"));
    _caldav->setObjectName(QStringLiteral("timeRailCaldav"));
    _summary->setObjectName(QStringLiteral("timeRailSummary"));
    _range->setObjectName(QStringLiteral("timeRailRange"));
    _sync->setObjectName(QStringLiteral("timeRailSync"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    for (TimeRailButton *button : {_previous, _calendarIcon, _date, _next, _caldav})
        header->addWidget(button);
    // The stretch takes the spare width, which keeps navigation and badge at one end and summary,
    // range and sync at the other.
    header->addStretch(1);
    for (TimeRailButton *button : {_summary, _range, _sync})
        header->addWidget(button);
    // The buttons were made without a parent. Adding the header to the column already installed on
    // this widget makes them its children, and so owned by it.
    column->addLayout(header);
    column->addWidget(_track, 1);
    _track->onBlockTapped = [this](const Meeting &meeting) { openMeetingDetails(meeting); };

    // One handler serves the subscriptions below: whatever changed, the whole model is rebuilt. A
    // new input in refresh() needs its store's aspect listed here, or the rail shows it late.
    const auto follow = [this] { refresh(); };
    StateStore::subscribe(stores.workspaces, this, StateAspect::WorkHours | StateAspect::Workspaces,
                          follow);
    StateStore::subscribe(stores.capacity, this, StateAspect::Capacity | StateAspect::Velocity,
                          follow);
    StateStore::subscribe(stores.accounts, this, state_aspects::accounts, follow);
    StateStore::subscribe(stores.settings, this, StateAspect::Appearance | StateAspect::Features,
                          follow);
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this, follow);
    // Fills _model and the buttons once up front; until then the model holds its defaults.
    refresh();
}

// Collects the inputs, builds the model and then restyles, in that order, because _restyle() reads
// its texts and flags from _model. The clock is read here, so the now line stands where it was at
// the last call.
void TimeRail::refresh()
{
    const WorkspacesStore &workspaces = _stores.workspaces;
    const CapacityStore &capacity = _stores.capacity;
    TimeRailModel::Inputs in;
    in.meetings = capacity.meetings();
    in.selectedDay = workspaces.selectedDay();
    in.now = DomainClock::now();
    in.railStartHour = workspaces.railStartHour();
    in.railEndHour = workspaces.railEndHour();
    in.workStartHour = workspaces.workStartHour();
    in.workEndHour = workspaces.workEndHour();
    in.texts = kit_look::current().translator();
    in.totalFreeMinutesToday = capacity.totalFreeMinutesToday();
    in.todayMeetingsMinutes = capacity.todayMeetingsMinutes();
    in.todayRemainingMeetingsMinutes = capacity.todayRemainingMeetingsMinutes();
    in.todayRemainingWorkMinutes = capacity.todayRemainingWorkMinutes();
    in.throughputEnabled = capacity.throughputEnabled();
    // With throughput off these fields keep their defaults, which build() does not read since it
    // tests throughputEnabled first.
    if (in.throughputEnabled) {
        const ThroughputSummary &throughput = capacity.throughput();
        in.throughputQualifyingDays = throughput.qualifyingDays;
        in.throughputCapacityMinutes = throughput.capacityMinutes;
        in.throughputRequiredDays = throughput.requiredDays;
    }
    in.calendarAccountCount = int(_stores.accounts.calendarAccounts().size());
    // The causes are already worded in the current language, so a language change has to come
    // through here again.
    in.failedCalendars = _failedCalendars();
    in.syncing = _stores.accounts.isSyncingCalendars();
    _model = TimeRailModel::build(in);
    _restyle();
}

// Gives the complete parts to each button on every run and leaves it to setParts() to drop those
// that did not change. It changes nothing in _model, so it can be repeated freely.
void TimeRail::_restyle()
{
    const KitLook &look = kit_look::current();
    const QColor rail = TimeRailModel::railColor(look.primary.rgba(), look.grayscale, look.dark);
    const Translator texts = look.translator();
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };

    // The shared box of the previous, next, range and sync buttons. Calendar, date and badge start
    // from default parts instead, whose transparent fill and border leave them without a frame.
    TimeRailButton::Parts framed;
    framed.foreground = look.onSurface;
    framed.iconColor = look.muted;
    framed.fill = kit_look::withAlpha(look.card, look.dark ? 0.6 : 0.8);
    framed.border = look.divider;

    TimeRailButton::Parts previous = framed;
    previous.icon = Icon::ChevronLeft;
    TimeRailButton::Parts next = framed;
    next.icon = Icon::ChevronRight;
    TimeRailButton::Parts calendar;
    calendar.icon = Icon::Calendar;
    calendar.iconColor = look.accent;
    TimeRailButton::Parts date;
    date.text = _model.dateLabel;
    date.foreground = look.onSurface;
    date.fontPx = 13;
    date.fontWeight = 700;
    date.fixedWidth = 170;
    TimeRailButton::Parts caldav;
    caldav.dot = true;
    caldav.text = _model.caldavText;
    caldav.foreground = _model.caldavFailed ? look.danger : look.success;
    caldav.fontPx = 11;
    // Only a failure leads anywhere: the calendar's settings.
    caldav.tappable = _model.caldavFailed;
    TimeRailButton::Parts summary;
    summary.icon = Icon::Bolt;
    summary.iconColor = look.success;
    summary.text = _model.summaryText;
    summary.foreground = look.success;
    summary.fill = kit_look::withAlpha(look.success, look.dark ? 0.14 : 0.08);
    summary.border = kit_look::withAlpha(look.success, 0.3);
    summary.fontPx = 11.5;
    TimeRailButton::Parts range = framed;
    range.icon = Icon::Tune;
    range.iconColor = rail;
    range.text = _model.rangeLabel;
    range.fontPx = 11.5;
    TimeRailButton::Parts sync = framed;
    sync.icon = Icon::Sync;
    sync.iconColor = look.muted;
    sync.busy = _model.inputs.syncing;

    const QList<std::pair<TimeRailButton *, TimeRailButton::Parts>> parts{
        {_previous, previous}, {_calendarIcon, calendar}, {_date, date},   {_next, next},
        {_caldav, caldav},     {_summary, summary},       {_range, range}, {_sync, sync}};
    for (const auto &[button, part] : parts) {
        // The look goes in before the parts, because the button measures its text with the look's
        // font.
        if (!(button->look() == look))
            button->setLook(look);
        button->setParts(part);
    }
    _previous->setToolTip(t("time_rail_previous_day"));
    _date->setToolTip(t("time_rail_reset_today"));
    _next->setToolTip(t("time_rail_next_day"));
    // A hidden badge takes no room in the header, so without calendar accounts the row closes up.
    _caldav->setVisible(_model.showCaldav);
    _caldav->setToolTip(_model.caldavTooltip);
    _summary->setToolTip(_model.summaryTooltip);
    _range->setToolTip(t("time_rail_range_title"));
    _sync->setToolTip(t("time_rail_sync_calendars"));
    // Comes after the model is replaced, as accessibility() describes the rail by the new date
    // label.
    noteAccessibleChange(this);

    TimeRailTrack::Colours colours;
    colours.dark = look.dark;
    colours.rail = rail;
    colours.danger = look.danger;
    colours.frame = kit_look::withAlpha(look.card, look.dark ? 0.55 : 0.75);
    colours.border = look.divider;
    colours.grid = kit_look::withAlpha(look.muted, look.dark ? 0.22 : 0.18);
    colours.label = look.muted;
    colours.shade = look.muted;
    colours.title = look.dark ? QColor(Qt::white) : QColor(0xFF0F172A);
    colours.fontFamily = look.fontFamily;
    colours.textScale = look.textScale;
    _track->setModel(_model, colours);
}

// Pairs each account in the error state with its cause in words. An account without a message
// passes an empty string on. The badge and the notice after a sync both use this list, so they
// name the same calendars.
QList<std::pair<QString, QString>> TimeRail::_failedCalendars() const
{
    const Translator texts = kit_look::current().translator();
    QList<std::pair<QString, QString>> failed;
    for (const CalendarAccount &account : _stores.accounts.calendarAccounts())
        if (account.syncStatus == QLatin1String("error"))
            failed.append({account.name, connection_cause::words(
                                             account.errorMessage.value_or(QString()), texts)});
    return failed;
}

QCoro::Task<> TimeRail::syncCalendars()
{
    // A second tap during a sync ends here instead of starting another.
    if (_stores.accounts.isSyncingCalendars())
        co_return;
    // The rail can be destroyed while the sync is awaited. After the wait, members are reached
    // through self once it is known to be alive.
    QPointer<TimeRail> self(this);
    co_await _stores.accounts.syncAllCalendars();
    if (!self)
        co_return;
    // Read after the wait, so it reflects the accounts as the sync left them. With no failure, no
    // notice is shown.
    const QList<std::pair<QString, QString>> failed = self->_failedCalendars();
    if (!failed.isEmpty())
        self->_stores.messages.show(
            TimeRailModel::failuresText(failed, kit_look::current().translator()),
            SnackTone::Danger);
}

KitAccessibility TimeRail::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::Grouping;
    facts.name = kit_look::current().text(QStringLiteral("time_rail_title"));
    facts.description = _model.dateLabel;
    return facts;
}

// Looks for the calendar event first, since it decides which window opens, and returns the choice
// to the caller.
TimeRail::MeetingDetails TimeRail::openMeetingDetails(const Meeting &meeting)
{
    const AccountsStore &accounts = _stores.accounts;
    MeetingDetails details{
        meeting, TimeRailModel::eventForMeeting(meeting, accounts.connections().m365Events(),
                                                accounts.connections().googleCalendarEvents())};
    // The event may come from either list, so Google events open in this window too.
    if (details.event)
        M365MeetingDetailModal::open(this, {_stores.accounts, _stores.messages, _stores.urlOpener},
                                     *details.event);
    else
        MeetingDetailModal::open(this, _stores.accounts, meeting,
                                 [rail = QPointer<TimeRail>(this)](const Meeting &tapped) {
                                     // The window holds a guarded pointer, so adding the task does
                                     // nothing if the rail has gone in the meantime.
                                     if (rail)
                                         rail->addMeetingAsTask(tapped);
                                 });
    return details;
}

void TimeRail::openRangePicker()
{
    // The modal is created only once a window stack is found; without one nothing opens and
    // nothing is allocated.
    if (KitWindowStack *windows = KitWindowStack::of(this))
        windows->open(new TimeRailRangeModal(_stores.workspaces), {});
}

void TimeRail::addMeetingAsTask(const Meeting &meeting)
{
    const Translator texts = kit_look::current().translator();
    // The id is made on the client, so the node has one before it reaches the board.
    Node node =
        TimeRailModel::taskFromMeeting(meeting, client_id::next(QStringLiteral("task-")), texts);
    // The task shows at once; its write goes on, and a failed one is reported by the board.
    _stores.board.addNode(std::move(node), {.selectAfterAdd = false, .spotlight = true});
    // Worded from the meeting, because node has been moved from by now.
    _stores.messages.show(TimeRailModel::taskAddedText(meeting, texts), SnackTone::Success,
                          SnackIcon::None, TimeRailModel::taskAddedSnackMs);
}
