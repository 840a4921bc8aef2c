#include "mail/meetings/meeting_detail_rules.h"

#include "theme/color_utils.h"
#include "time/date_utils.h"

namespace meeting_detail {

FloatingWindowFrame::Options frameOptions()
{
    FloatingWindowFrame::Options options;
    options.width = {480, 360, 360, 560};
    options.height = {520, 0, 300, 520};
    options.heightFollowsContent = true;
    return options;
}

// Integer division drops the seconds: 09:00:00 to 10:30:59 is 5459 s, which gives 90. An end
// before the start gives a negative count or 0.
qint64 durationMinutes(const QDateTime &start, const QDateTime &end)
{
    return start.secsTo(end) / 60;
}

QString timeRange(const QDateTime &start, const QDateTime &end)
{
    return date_utils::formatTimeHm(start) + QStringLiteral(" - ") + date_utils::formatTimeHm(end);
}

// fromRgba keeps the alpha channel, which the QColor constructor taking a QRgb would ignore.
QColor meetingColour(const Meeting &meeting)
{
    return QColor::fromRgba(color_utils::hexToColor(meeting.color));
}

// The first account with a matching id wins. A meeting without an account id, or whose account is
// not in the list, gets the translated general name.
QString calendarName(const Meeting &meeting, const QList<CalendarAccount> &accounts,
                     const Translator &texts)
{
    if (meeting.calendarAccountId) {
        for (const CalendarAccount &account : accounts) {
            if (account.id == meeting.calendarAccountId)
                return account.name;
        }
    }
    return texts(QStringLiteral("meeting_detail_calendar"));
}

// The match is exact and case-sensitive; any other source is handled as Microsoft 365.
bool isGoogle(const CalendarEventItem &event)
{
    return event.source == QLatin1String("google");
}

QColor sourceColour(const CalendarEventItem &event)
{
    return isGoogle(event) ? googleColour : m365Colour;
}

QString eventTitle(const CalendarEventItem &event, const Translator &texts)
{
    if (event.subject)
        return *event.subject;
    return texts(isGoogle(event) ? QStringLiteral("app_state_google_event")
                                 : QStringLiteral("m365_meeting_detail_microsoft_365_event"));
}

QString calendarLabel(const CalendarEventItem &event, const Translator &texts)
{
    return texts(isGoogle(event) ? QStringLiteral("google_calendar")
                                 : QStringLiteral("m365_calendar"));
}

// The date comes from startsAt alone, for all-day and timed events alike.
QString eventTimeText(const CalendarEventItem &event, const Translator &texts)
{
    const QString date = date_utils::formatDayMonthYear(event.startsAt);
    if (event.isAllDay)
        return texts(QStringLiteral("m365_meeting_detail_all_day"), {{QStringLiteral("st"), date}});
    return date + QStringLiteral(" • ") + timeRange(event.startsAt, event.endsAt);
}

// No value means no chip, which differs from the 0 of a timed event that ends as it starts.
std::optional<qint64> eventChipMinutes(const CalendarEventItem &event)
{
    if (event.isAllDay)
        return std::nullopt;
    return durationMinutes(event.startsAt, event.endsAt);
}

std::optional<QUrl> openableLink(const CalendarEventItem &event)
{
    if (!event.webLink || event.webLink->trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(event.webLink->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host check also turns away text without a scheme, since QUrl reads a bare host name as a
    // relative path and leaves the host empty.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

bool isLinked(const CalendarEventItem &event)
{
    return event.taskId && !event.taskId->isEmpty();
}

QString openLabel(const CalendarEventItem &event, const Translator &texts)
{
    return texts(isGoogle(event) ? QStringLiteral("google_meeting_detail_open")
                                 : QStringLiteral("m365_meeting_detail_open_outlook"));
}

} // namespace meeting_detail
