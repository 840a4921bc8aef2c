#pragma once

#include "insights/rail_block.h"
#include "records/calendar_event_item.h"
#include "records/meeting.h"
#include "records/node.h"
#include "translator.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the day's time rail shows, derived anew from the state's values at each build: the
// span and the viewed day's window, the now line, the day's meetings and their blocks, and the
// header's texts. The track's geometry is a pure function of its size, so painting and
// hit-testing read the same rectangles. Minutes are local clock minutes from the rail's start.
class TimeRailModel
{
public:
    // What the rail reads of the state.
    struct Inputs
    {
        QList<Meeting> meetings;
        QDateTime selectedDay;
        QDateTime now;
        int railStartHour = 0;
        int railEndHour = 24;
        int workStartHour = 8;
        int workEndHour = 18;
        Translator texts;
        int totalFreeMinutesToday = 0;
        int todayMeetingsMinutes = 0;
        int todayRemainingMeetingsMinutes = 0;
        int todayRemainingWorkMinutes = 0;
        bool throughputEnabled = false;
        int throughputQualifyingDays = 0;
        qint64 throughputCapacityMinutes = 0;
        int throughputRequiredDays = 5;
        int calendarAccountCount = 0;
        // The shown calendars whose last sync failed: each one's name and its error in words.
        QList<std::pair<QString, QString>> failedCalendars;
        bool syncing = false;
    };

    // Shown as the block's line on the track, or as the 3 px bar of a meeting that found no lane.
    struct BlockBox
    {
        int index = 0; // into blocks
        QRectF rect;
        bool overflow = false;
        qreal fontPx = 10;
        qreal paddingX = 4.5;
    };

    // The track's children in painting order, for a track W wide and T high.
    struct Track
    {
        qreal width = 0;
        qreal height = 0;
        // The work band; absent when the work window lies outside the rail.
        std::optional<QRectF> band;
        QList<QRectF> shading;
        QList<qreal> halfHourXs;
        QList<qreal> hourXs;
        QList<BlockBox> blocks;
        std::optional<qreal> nowX;
    };

    static TimeRailModel build(const Inputs &inputs);

    // Track height for the area below the header: H − 10.6 held to 8..H.
    static qreal trackHeightFor(qreal areaHeight);
    Track track(qreal width, qreal height) const;
    // The block under a point of the track (the topmost drawn), or -1.
    static int blockAt(const Track &track, const QPointF &point);

    // 45 → "45m", 120 → "2h", 90 → "1h 30m".
    static QString durationText(int minutes);
    // Whether the meeting lies on the local day that runs from dayStart to dayEnd.
    static bool belongsToDay(const Meeting &meeting, const QDateTime &dayStart,
                             const QDateTime &dayEnd);
    // The rail's own colour: the primary colour, or a neutral in the monochrome preset.
    static QColor railColor(QRgb primary, bool grayscale, bool dark);
    // The title, the times and, for a tentative meeting, its badge text; one per line.
    static QString blockTooltip(const Meeting &meeting, const Translator &texts);

    // The Microsoft 365 or Google event a meeting opens as (the first of the event lists that
    // matches its id or its calendar uid), or none: then the meeting opens as itself.
    static std::optional<CalendarEventItem>
    eventForMeeting(const Meeting &meeting, const QList<CalendarEventItem> &m365Events,
                    const QList<CalendarEventItem> &googleEvents);
    // The open task a meeting becomes on the board: planned at its start for its length (30
    // minutes when it has none), with its description or a line naming its times.
    static Node taskFromMeeting(const Meeting &meeting, const QString &id, const Translator &texts);
    // The notice shown once the task is on the board, and how long it shows.
    static constexpr int taskAddedSnackMs = 3000;
    static QString taskAddedText(const Meeting &meeting, const Translator &texts);
    // One line per failed calendar: its name and its error.
    static QString failuresText(const QList<std::pair<QString, QString>> &failed,
                                const Translator &texts);

    Inputs inputs;
    int spanHours = 24;
    int spanMinutes = 24 * 60;
    QDateTime dayStart;
    QDateTime dayEnd;
    // −999 off today.
    int nowMinute = -999;
    bool showNowLine = false;
    QList<Meeting> dayMeetings;
    QList<RailBlock> blocks;

    QString dateLabel;
    bool showCaldav = false;
    // A calendar failed: the badge says so in the danger colour and leads to the settings.
    bool caldavFailed = false;
    QString caldavText;
    QString caldavTooltip;
    QString summaryText;
    QString summaryTooltip;
    QString rangeLabel;
    QStringList hourLabels;
    QString workBandTooltip;
};
