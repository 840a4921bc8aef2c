/*
 * Turns the rail's inputs into what it shows, without touching stores or widgets. build() works in
 * minutes from the rail's first hour: it filters the meetings to the viewed day, lays them out as
 * blocks and words the labels and tooltips. track() then scales those minutes to a given pixel
 * size, and blockAt() finds the block under a point in that result. The remaining helpers word
 * texts, match a meeting to its calendar event and make a task from a meeting.
 */
#include "home/time_rail/time_rail_model.h"

#include "app_translations.h"
#include "insights/rail_layout.h"
#include "time/date_utils.h"
#include "time/instants.h"
#include "time/local_calendar.h"

#include <algorithm>

namespace {

// Pixels: the least width of a block, the part of a late block that stays in view at the right
// end, and the height of the strip for blocks without a column.
constexpr int timeRailMinBlockWidth = 28;
constexpr int timeRailVisibleAtEnd = 4;
constexpr qreal timeRailOverflowHeight = 3;

QString timeRailTwoDigits(int hour)
{
    return QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace

// Leaves out a part that is zero: 125 gives "2h 5m", 120 gives "2h", 45 gives "45m" and 0 gives
// "0m".
QString TimeRailModel::durationText(int minutes)
{
    const int hours = minutes / 60;
    int rest = minutes % 60;
    if (rest < 0)
        rest += 60;
    if (hours < 1)
        return QStringLiteral("%1m").arg(rest);
    if (rest < 1)
        return QStringLiteral("%1h").arg(hours);
    return QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

bool TimeRailModel::belongsToDay(const Meeting &meeting, const QDateTime &dayStart,
                                 const QDateTime &dayEnd)
{
    const QDateTime start = instants::toLocal(meeting.startTime);
    const QDateTime end = instants::toLocal(meeting.endTime);
    // Any overlap counts, with both bounds exclusive. A meeting from 23:00 to 01:00 belongs to
    // both days, one that ends at midnight does not reach the next.
    if (end > start)
        return end > dayStart && start < dayEnd;
    // Without a length there is no overlap to test, so the start decides. The second taken off
    // lets a start exactly at midnight count.
    return start > dayStart.addSecs(-1) && start < dayEnd;
}

// Grayscale replaces the primary colour with a light slate on dark and a dark one on light.
QColor TimeRailModel::railColor(QRgb primary, bool grayscale, bool dark)
{
    if (grayscale)
        return QColor::fromRgba(dark ? 0xFFE2E8F0 : 0xFF1E293B);
    return QColor::fromRgba(primary);
}

QString TimeRailModel::blockTooltip(const Meeting &meeting, const Translator &texts)
{
    QString text = meeting.title + QLatin1Char('\n') + date_utils::formatTimeHm(meeting.startTime) +
                   QStringLiteral(" - ") + date_utils::formatTimeHm(meeting.endTime);
    if (meeting.isTentative)
        text += QLatin1Char('\n') + texts(QStringLiteral("meeting_tentative_badge"));
    return text;
}

// Returns a copy of the first match, by id or by uid, searching the m365 list before the Google
// one. A meeting without a uid can match by id alone.
std::optional<CalendarEventItem>
TimeRailModel::eventForMeeting(const Meeting &meeting, const QList<CalendarEventItem> &m365Events,
                               const QList<CalendarEventItem> &googleEvents)
{
    const auto matches = [&meeting](const CalendarEventItem &event) {
        return event.id == meeting.id || (meeting.uid && event.sourceUid == *meeting.uid);
    };
    for (const QList<CalendarEventItem> *events : {&m365Events, &googleEvents})
        for (const CalendarEventItem &event : *events)
            if (matches(event))
                return event;
    return std::nullopt;
}

Node TimeRailModel::taskFromMeeting(const Meeting &meeting, const QString &id,
                                    const Translator &texts)
{
    const QDateTime start = instants::toLocal(meeting.startTime);
    const QDateTime end = instants::toLocal(meeting.endTime);
    // Whole minutes, cut towards zero, so 59 seconds become 0 and fall to the default estimate
    // below.
    const qint64 minutes = start.msecsTo(end) / 60'000;
    Node node(id, meeting.title, QStringLiteral("task"));
    // A missing or empty description is replaced by a line with the meeting's start and end time.
    if (meeting.description && !meeting.description->isEmpty())
        node.body = meeting.description;
    else
        node.body = texts(QStringLiteral("time_rail_imported_from_calendar"),
                          {{QStringLiteral("st"), date_utils::formatTimeHm(start)},
                           {QStringLiteral("et"), date_utils::formatTimeHm(end)}});
    node.facets = {QStringLiteral("task")};
    node.stars = 0;
    node.status = QStringLiteral("open");
    node.deferCount = 0;
    node.dueDate = start;
    // A meeting shorter than a minute, or one that ends before it starts, is estimated at 30
    // minutes.
    node.estimateMin = minutes < 1 ? 30 : minutes;
    node.hold = false;
    node.hardStart = false;
    node.sortOrder = 0;
    node.recurrenceInterval = 1;
    node.recurrenceAnchor = QStringLiteral("due_date");
    return node;
}

QString TimeRailModel::taskAddedText(const Meeting &meeting, const Translator &texts)
{
    return texts(QStringLiteral("email_detail_task_added_canvas"),
                 {{QStringLiteral("title"), meeting.title}});
}

// The order matters: span and day bounds come first, the filter needs the bounds, and the blocks
// and the count need the filtered meetings.
TimeRailModel TimeRailModel::build(const Inputs &in)
{
    TimeRailModel m;
    m.inputs = in;
    const Translator &texts = in.texts;
    const auto t = [texts](const char *key, const AppTranslations::Args &args = {}) {
        return texts(QString::fromLatin1(key), args);
    };

    // A reversed or empty range becomes one hour, which keeps track() from dividing by zero.
    m.spanHours = std::clamp(in.railEndHour - in.railStartHour, 1, 24);
    m.spanMinutes = m.spanHours * 60;
    // The viewed day by the calendar: 23 or 25 hours long on the days the clocks change.
    const QDate day = local_calendar::dateOf(in.selectedDay);
    m.dayStart = local_calendar::startOfDay(day);
    m.dayEnd = local_calendar::startOfDay(day.addDays(1));

    const QDateTime now = instants::toLocal(in.now);
    // Set for today alone. At 10:30 on a rail from 8 it is (10 - 8) * 60 + 30 = 150; at 7:30 it is
    // -30, which the next check hides.
    if (now.date() == day)
        m.nowMinute = (now.time().hour() - in.railStartHour) * 60 + now.time().minute();
    m.showNowLine = m.nowMinute >= 0 && m.nowMinute <= m.spanMinutes;

    for (const Meeting &meeting : in.meetings)
        if (belongsToDay(meeting, m.dayStart, m.dayEnd))
            m.dayMeetings.append(meeting);
    m.blocks = rail_layout::buildRailBlocks(m.dayMeetings, day, in.railStartHour, m.spanMinutes);

    m.dateLabel = date_utils::weekdayLong(day.dayOfWeek(), texts.isGerman()) +
                  QStringLiteral(", ") + QString::number(day.day()) + QStringLiteral(". ") +
                  date_utils::monthLong(day.month(), texts.isGerman());
    m.showCaldav = in.calendarAccountCount > 0;
    // Failures count only while there are accounts, so a hidden badge is never marked as failed.
    m.caldavFailed = m.showCaldav && !in.failedCalendars.isEmpty();
    m.caldavText = m.caldavFailed ? t("time_rail_caldav_failed") : QStringLiteral("CalDAV");
    m.caldavTooltip = t("time_rail_caldav_calendars_active",
                        {{QStringLiteral("count"), in.calendarAccountCount}});
    // The list of failures replaces the count of calendars rather than following it.
    if (m.caldavFailed)
        m.caldavTooltip = failuresText(in.failedCalendars, texts) + QLatin1Char('\n') +
                          t("time_rail_calendar_failed_open");

    const QString freeText = durationText(in.totalFreeMinutesToday);
    QString freePart =
        freeText + (texts.isGerman() ? QStringLiteral(" frei") : QStringLiteral(" free"));
    // The wording with a realistic figure needs enough qualifying days and a capacity above zero;
    // otherwise the plain free time stays.
    if (in.throughputEnabled && in.throughputQualifyingDays >= in.throughputRequiredDays &&
        in.throughputCapacityMinutes > 0)
        freePart = t("time_rail_free_realistic",
                     {{QStringLiteral("free"), freeText},
                      {QStringLiteral("realistic"), durationText(in.todayRemainingWorkMinutes)}});
    const qsizetype count = m.dayMeetings.size();
    const QString noun =
        texts.isGerman() ? (count == 1 ? QStringLiteral("Termin") : QStringLiteral("Termine"))
                         : (count == 1 ? QStringLiteral("meeting") : QStringLiteral("meetings"));
    m.summaryText = freePart + QStringLiteral(" · ") + QString::number(count) + QLatin1Char(' ') +
                    noun + QStringLiteral(", ") + durationText(in.todayMeetingsMinutes);
    m.summaryTooltip =
        t("time_rail_work_window_00_00",
          {{QStringLiteral("start_hour"), in.workStartHour},
           {QStringLiteral("end_hour"), in.workEndHour},
           {QStringLiteral("free_time_str"), freeText},
           {QStringLiteral("today_remaining_meetings_minutes"), in.todayRemainingMeetingsMinutes}});

    // A rail from 8 to 18 reads "8–18h"; the full day is shortened to "24h".
    m.rangeLabel = in.railStartHour == 0 && in.railEndHour == 24
                       ? QStringLiteral("24h")
                       : QStringLiteral("%1–%2h").arg(in.railStartHour).arg(in.railEndHour);

    // Over 16 hours the labels would touch: odd hours stay blank but for the two ends.
    for (int i = 0; i <= m.spanHours; ++i) {
        const int hour = in.railStartHour + i;
        // On a rail from 5 to 23, 05 and 23 stay as the ends while 07 is blank.
        const bool blank = m.spanHours > 16 && hour % 2 != 0 && i != 0 && i != m.spanHours;
        // Blank hours are still appended, so label i belongs to the line at hourXs[i] in track().
        m.hourLabels.append(blank ? QString() : timeRailTwoDigits(hour));
    }
    m.workBandTooltip =
        t("time_rail_work_hours_indicator",
          {{QStringLiteral("start"), in.workStartHour}, {QStringLiteral("end"), in.workEndHour}});
    return m;
}

// Leaves 10.6 px of the area free, but gives no less than 8: 40 becomes 29.4, and both 15 and 5
// become 8.
qreal TimeRailModel::trackHeightFor(qreal areaHeight)
{
    const qreal upper = std::max<qreal>(areaHeight, 8);
    return std::min(std::max<qreal>(areaHeight - 10.6, 8), upper);
}

// Pure geometry for one size, to be computed again when the size or the model changes. The
// examples below take 600 px for the ten hours from 8 to 18, so a minute is one pixel.
TimeRailModel::Track TimeRailModel::track(qreal width, qreal height) const
{
    Track tr;
    tr.width = width;
    tr.height = height;
    const qreal span = spanMinutes;
    const auto x = [&](qreal minute) { return minute / span * width; };
    const int railStart = inputs.railStartHour * 60;
    const int railEnd = railStart + spanMinutes;

    // Work hours are cut to the rail. From 9 to 17 the band runs from 60 to 540, with shading 60
    // px wide on both sides. Hours wholly outside clamp to the same end, which leaves neither band
    // nor shading.
    const int ws = std::clamp(inputs.workStartHour * 60, railStart, railEnd);
    const int we = std::clamp(inputs.workEndHour * 60, railStart, railEnd);
    if (ws < we) {
        const qreal left = x(ws - railStart);
        const qreal bandWidth = x(we - ws);
        tr.band = QRectF(left, 0, bandWidth, height);
        if (left > 0)
            tr.shading.append(QRectF(0, 0, left, height));
        if (left + bandWidth < width)
            tr.shading.append(QRectF(left + bandWidth, 0, width - left - bandWidth, height));
    }

    // The last place where a 1 px line is still inside: the line for 18 would start at 599.5 and
    // is moved to 599.
    const qreal lastX = std::max<qreal>(0, width - 1);
    for (int i = 0; i < spanHours; ++i)
        tr.halfHourXs.append(std::clamp((i + 0.5) / spanHours * width - 0.5, 0.0, lastX));
    for (int i = 0; i <= spanHours; ++i)
        tr.hourXs.append(std::clamp(qreal(i) / spanHours * width - 0.5, 0.0, lastX));

    // A block that starts near the end is pulled back so that 4 px of it show; on a track narrower
    // than that it starts at 0.
    const qreal maxLeft = std::clamp<qreal>(width - timeRailVisibleAtEnd, 0, width);
    for (int i = 0; i < blocks.size(); ++i) {
        const RailBlock &block = blocks.at(i);
        const qreal left = std::clamp(x(block.startMinute), 0.0, maxLeft);
        // A meeting of 15 minutes measures 15 px here and is widened to 28 below, so it can reach
        // over its neighbour.
        const qreal raw = x(block.endMinute - block.startMinute);
        // A track narrower than the least block width gives each block the whole track.
        const qreal w = width < timeRailMinBlockWidth
                            ? width
                            : std::clamp<qreal>(raw, timeRailMinBlockWidth, width);
        BlockBox box;
        box.index = i;
        // A negative column marks a block that got no lane; it becomes a thin strip along the
        // bottom edge.
        if (block.column < 0) {
            box.overflow = true;
            box.rect = QRectF(left, height - timeRailOverflowHeight, w, timeRailOverflowHeight);
        } else {
            const int cols = std::max(1, block.columnCount);
            const qreal gap = cols >= 2 ? 1 : 0;
            // Lanes share the height less 2 px above and below and 1 px between them. With 40 px
            // and two columns a lane is 17.5 high, and the tops are 2 and 20.5.
            const qreal lane = (height - 4 - (cols - 1) * gap) / cols;
            const qreal top = block.column * (gap + lane) + 2;
            box.rect = QRectF(left, top, w, std::max<qreal>(lane, 4));
            box.fontPx = cols >= 3 ? 9 : 10;
            box.paddingX = cols >= 3 ? 3 : 4.5;
        }
        tr.blocks.append(box);
    }

    // The line is 2 px wide and centred on its minute, so 150 starts at 149, and it is held inside
    // at both ends.
    if (showNowLine)
        tr.nowX = std::clamp(nowMinute / span * width - 1, 0.0, std::max<qreal>(0, width - 2));
    return tr;
}

// Searches from the back, so where boxes overlap the later block wins. Returns an index into
// blocks, or -1 when the point hits none.
int TimeRailModel::blockAt(const Track &track, const QPointF &point)
{
    for (qsizetype i = track.blocks.size() - 1; i >= 0; --i)
        if (track.blocks.at(i).rect.contains(point))
            return track.blocks.at(i).index;
    return -1;
}

// One line for each failed calendar, shared by the badge's tooltip and the notice after a sync. An
// empty list gives an empty text.
QString TimeRailModel::failuresText(const QList<std::pair<QString, QString>> &failed,
                                    const Translator &texts)
{
    QStringList lines;
    for (const auto &[name, error] : failed)
        lines.append(texts(QStringLiteral("time_rail_calendar_failed"),
                           {{QStringLiteral("name"), name}, {QStringLiteral("error"), error}}));
    return lines.join(QLatin1Char('\n'));
}
