/*
 * Holds the calendar choice of one Google connection: the calendars on offer and the ticked ids.
 * load fills both, setTicked edits the ticks, and save reads back the ids that are both ticked and
 * listed. Until load has ended without failure, save does nothing. A view redraws on changed and
 * has to act on closeRequested itself.
 */
#include "mail/accounts/google_calendar_picker_controller.h"

#include <QColor>
#include <QPointer>

#include <algorithm>

GoogleCalendarPickerController::GoogleCalendarPickerController(QString connectionId,
                                                               GoogleCalendarPickerCalls calls,
                                                               QObject *parent)
    : QObject(parent)
    , _connectionId(std::move(connectionId))
    , _calls(std::move(calls))
{}

QString GoogleCalendarPickerController::accountName() const
{
    const std::optional<GoogleConnection> connection =
        _calls.connectionById ? _calls.connectionById(_connectionId) : std::nullopt;
    return connection ? connection->displayName() : QStringLiteral("Google");
}

bool GoogleCalendarPickerController::canSave() const
{
    // Asks chosenIds, not _selection, since a stored id may no longer be listed. With "a" ticked
    // and only "b" listed, _selection holds one id but chosenIds is empty, so nothing can be
    // saved.
    return !_loading && !_loadFailed && !chosenIds().isEmpty();
}

quint32 GoogleCalendarPickerController::dotColour(const GoogleCalendarInfo &calendar)
{
    // A missing colour and one that QColor cannot parse both end up invalid and take the fallback.
    const QColor colour(calendar.color.value_or(QString()));
    return colour.isValid() ? colour.rgba() : fallbackDotColour;
}

QStringList GoogleCalendarPickerController::chosenIds() const
{
    QStringList ids;
    for (const GoogleCalendarInfo &calendar : _calendars) {
        // Walking the list gives its order, which a set does not keep; a calendar listed twice is
        // added once.
        if (_selection.contains(calendar.id) && !ids.contains(calendar.id))
            ids.append(calendar.id);
    }
    return ids;
}

void GoogleCalendarPickerController::setTicked(const QString &calendarId, bool ticked)
{
    if (ticked)
        _selection.insert(calendarId);
    else
        _selection.remove(calendarId);
    emit changed();
}

void GoogleCalendarPickerController::save()
{
    if (!canSave())
        return;
    // Taken before the signal, so what a slot does on closing cannot alter the stored choice.
    const QStringList ids = chosenIds();
    emit closeRequested();
    if (_calls.setCalendars)
        _calls.setCalendars(_connectionId, ids);
}

void GoogleCalendarPickerController::cancel()
{
    emit closeRequested();
}

QCoro::Task<> GoogleCalendarPickerController::load()
{
    // Read before the wait, so the ticks show the ids held when loading began.
    const std::optional<GoogleConnection> connection =
        _calls.connectionById ? _calls.connectionById(_connectionId) : std::nullopt;
    // The picker may be closed while the list is fetched, so no member is touched after the wait
    // until this pointer has been checked.
    QPointer<GoogleCalendarPickerController> self(this);
    std::optional<QList<GoogleCalendarInfo>> listed;
    if (_calls.listCalendars)
        listed = co_await _calls.listCalendars(_connectionId);
    if (!self)
        co_return;
    _loading = false;
    // An unset call counts as a failure too, while an account with an empty list is a success
    // without rows.
    _loadFailed = !listed.has_value();
    _calendars = listed.value_or(QList<GoogleCalendarInfo>());
    // A connection row without a list of ids reads as "primary"; an empty list stays empty.
    const QStringList ids =
        connection ? connection->calendarIds : QStringList{QStringLiteral("primary")};
    // Replaces the whole selection: ticks set before loading ended are lost.
    _selection = QSet<QString>(ids.begin(), ids.end());
    emit changed();
}
