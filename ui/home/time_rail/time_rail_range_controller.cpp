/*
 * Answers which option the stored range marks, gives the window its texts, and turns each pick
 * into a call of the store function. Marks come from _facts alone, so setFacts must run before
 * they are read. Custom picks also go into _pendingStart and _pendingEnd, which shownStart and
 * shownEnd prefer to the stored hours.
 */
#include "home/time_rail/time_rail_range_controller.h"

#include "app_translations.h"

#include <algorithm>

TimeRailRangeController::TimeRailRangeController(Store store)
    : _store(std::move(store))
{}

bool TimeRailRangeController::fullDaySelected() const
{
    return _facts.railStartHour == 0 && _facts.railEndHour == 24;
}

// With work hours of 0 to 24 this and fullDaySelected both hold, and both options are marked.
bool TimeRailRangeController::workHoursSelected() const
{
    return _facts.railStartHour == _facts.workStartHour && _facts.railEndHour == _facts.workEndHour;
}

QString TimeRailRangeController::subtitle() const
{
    const QString name =
        _facts.workspaceName.isEmpty() ? QStringLiteral("Workspace") : _facts.workspaceName;
    return _facts.texts(QStringLiteral("settings_work_hours_workspace_label"),
                        {{QStringLiteral("name"), name}});
}

QString TimeRailRangeController::hourItem(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

QString TimeRailRangeController::workHoursText() const
{
    return hourItem(_facts.workStartHour) + QStringLiteral(" – ") + hourItem(_facts.workEndHour);
}

std::optional<QString> TimeRailRangeController::spanText() const
{
    if (!customSelected())
        return std::nullopt;
    // Counts the hours being shown, so a pick of 7 to 19 reads 12; the clamp keeps the count
    // within 1..24.
    const int count = std::clamp(shownEnd() - shownStart(), 1, 24);
    return _facts.texts(QStringLiteral("time_rail_range_hours_span"),
                        {{QStringLiteral("count"), count}});
}

QList<int> TimeRailRangeController::startHours()
{
    QList<int> hours;
    for (int h = 0; h <= 23; ++h)
        hours.append(h);
    return hours;
}

QList<int> TimeRailRangeController::endHours()
{
    QList<int> hours;
    for (int h = 1; h <= 24; ++h)
        hours.append(h);
    return hours;
}

void TimeRailRangeController::chooseFullDay()
{
    if (_store)
        _store(0, 24);
}

void TimeRailRangeController::chooseWorkHours()
{
    if (_store)
        _store(_facts.workStartHour, _facts.workEndHour);
}

void TimeRailRangeController::chooseStart(std::optional<int> hour)
{
    if (!hour)
        return;
    const int start = *hour;
    int end = shownEnd();
    // With 8–18 shown, a start of 20 stores 20–21; a start of 23 gives the end 24.
    if (start >= end)
        end = std::min(start + 1, 24);
    _pendingStart = start;
    _pendingEnd = end;
    if (_store)
        _store(start, end);
}

void TimeRailRangeController::chooseEnd(std::optional<int> hour)
{
    if (!hour)
        return;
    const int end = *hour;
    int start = shownStart();
    // With 8–18 shown, an end of 6 stores 5–6; an end of 1 gives the start 0.
    if (start >= end)
        start = std::clamp(end - 1, 0, 23);
    _pendingStart = start;
    _pendingEnd = end;
    if (_store)
        _store(start, end);
}
