#include "caldav/ical_events.h"

#include "calendars/caldav_meeting_rows.h"
#include "loading/lazy_library.h"
#include "outbound/outbound_error.h"
#include "records/control_characters.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <libical/ical.h>
#include <map>
#include <memory>
#include <mutex>

// libical is opened when the first calendar is read (see server/CMakeLists.txt); its functions
// are pointers named as the functions, so the code reads as if linked, and the linker names any
// that is missing here.
#define WEXO_ICAL_FUNCTIONS(F)                                                                     \
    F(icalcomponent_free)                                                                          \
    F(icalcomponent_get_description)                                                               \
    F(icalcomponent_get_first_component)                                                           \
    F(icalcomponent_get_first_property)                                                            \
    F(icalcomponent_get_location)                                                                  \
    F(icalcomponent_get_next_component)                                                            \
    F(icalcomponent_get_next_property)                                                             \
    F(icalcomponent_get_status)                                                                    \
    F(icalcomponent_get_summary)                                                                   \
    F(icalcomponent_get_timezone)                                                                  \
    F(icalcomponent_get_uid)                                                                       \
    F(icalcomponent_isa)                                                                           \
    F(icalcomponent_remove_component)                                                              \
    F(icalcomponent_remove_property)                                                               \
    F(icaldurationtype_from_int)                                                                   \
    F(icalparameter_get_partstat)                                                                  \
    F(icalparameter_get_tzid)                                                                      \
    F(icalparser_parse_string)                                                                     \
    F(icalproperty_free)                                                                           \
    F(icalproperty_get_attendee)                                                                   \
    F(icalproperty_get_dtend)                                                                      \
    F(icalproperty_get_dtstart)                                                                    \
    F(icalproperty_get_duration)                                                                   \
    F(icalproperty_get_exdate)                                                                     \
    F(icalproperty_get_first_parameter)                                                            \
    F(icalproperty_get_rdate)                                                                      \
    F(icalproperty_get_recurrenceid)                                                               \
    F(icalproperty_get_rrule)                                                                      \
    F(icalproperty_get_tzid)                                                                       \
    F(icalproperty_status_to_string)                                                               \
    F(icalrecur_iterator_free)                                                                     \
    F(icalrecur_iterator_new)                                                                      \
    F(icalrecur_iterator_next)                                                                     \
    F(icalrecurrencetype_day_position)                                                             \
    F(icalrecurrencetype_month_is_leap)                                                            \
    F(icalrecurrencetype_month_month)                                                              \
    F(icaltime_add)                                                                                \
    F(icaltime_adjust)                                                                             \
    F(icaltime_as_timet)                                                                           \
    F(icaltime_convert_to_zone)                                                                    \
    F(icaltime_is_null_time)                                                                       \
    F(icaltime_is_utc)                                                                             \
    F(icaltime_is_valid_time)                                                                      \
    F(icaltime_null_time)                                                                          \
    F(icaltime_set_timezone)                                                                       \
    F(icaltimezone_get_builtin_timezone)                                                           \
    F(icaltimezone_get_utc_timezone)

namespace wexo::server::ical_events {

namespace {

#define WEXO_ICAL_POINTER(name) decltype(&::name) name = nullptr;
WEXO_ICAL_FUNCTIONS(WEXO_ICAL_POINTER)
#undef WEXO_ICAL_POINTER

// Empty once libical is ready to read, else why it cannot be.
const QString &icalProblem()
{
#define WEXO_ICAL_SYMBOL(name) LazyLibrary::Symbol(#name, name),
    static LazyLibrary library(WEXO_ICAL_SONAME, QStringLiteral("libical"),
                               {WEXO_ICAL_FUNCTIONS(WEXO_ICAL_SYMBOL)});
#undef WEXO_ICAL_SYMBOL
    return library.problem();
}

// libical keeps its built-in zones and error state in globals.
std::timed_mutex icalLock;

// Steps one rule may take, from its start or from just before the window, to the window's end;
// a rule that needs more fails the call rather than answer without what the window holds.
constexpr int maxSteps = 200000;
// Steps between two looks at the clock.
constexpr int stepsPerCheck = 256;

bool zoned(const icaltimetype &t)
{
    return !t.is_date && t.zone != nullptr;
}

// The system's own definition of an IANA name; none for a name it does not know.
icaltimezone *systemZone(const char *id)
{
    if (!id || !QTimeZone::isTimeZoneIdAvailable(QByteArray(id)))
        return nullptr;
    return icaltimezone_get_builtin_timezone(id);
}

int daysInMonth(int month)
{
    return month == 2 ? 29 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
}

int countOf(const short *values, int size)
{
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

// The forms real zones use: once a year in one month, on a fixed or a counted weekday, or on
// a weekday among a few days of the month. Anything denser makes libical keep a transition per
// step for every year up to the one asked for; an impossible date makes it search for years.
// The most transitions a year such a rule gives; 0 for a rule of another form.
int zoneRuleYearly(const icalrecurrencetype &rule, int startMonth)
{
    constexpr int maxMonthDays = 7;
    if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.rscale || rule.interval < 1)
        return 0;
    if (countOf(rule.by_second, ICAL_BY_SECOND_SIZE) ||
        countOf(rule.by_minute, ICAL_BY_MINUTE_SIZE) || countOf(rule.by_hour, ICAL_BY_HOUR_SIZE) ||
        countOf(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
        countOf(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) ||
        countOf(rule.by_set_pos, ICAL_BY_SETPOS_SIZE))
        return 0;
    const int months = countOf(rule.by_month, ICAL_BY_MONTH_SIZE);
    const int days = countOf(rule.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = countOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    if (months > 1 || days > 1 || monthDays > maxMonthDays || (days && !months))
        return 0;
    int month = startMonth;
    if (months) {
        if (icalrecurrencetype_month_is_leap(rule.by_month[0]))
            return 0;
        month = icalrecurrencetype_month_month(rule.by_month[0]);
    }
    if (month < 1 || month > 12)
        return 0;
    int position = 0;
    if (days) {
        position = icalrecurrencetype_day_position(rule.by_day[0]);
        if (position < -5 || position > 5 || (position != 0 && monthDays))
            return 0;
    }
    for (int i = 0; i < monthDays; ++i) {
        const int day = rule.by_month_day[i];
        if (day == 0 || std::abs(day) > daysInMonth(month))
            return 0;
    }
    if (monthDays)
        return monthDays;
    return days && position == 0 ? 5 : 1;
}

template<typename Visit>
void eachProperty(icalcomponent *component, icalproperty_kind kind, Visit visit)
{
    QList<icalproperty *> found;
    for (icalproperty *p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
        found.append(p);
    for (icalproperty *p : std::as_const(found))
        visit(p);
}

// The calendar's own zones, made cheap to use before libical expands any of them: rules of
// other forms are dropped (the observance keeps its first onset), and zones beyond the
// transitions left to the object are dropped whole, so their times read as floating. libical
// expands a zone up to the year asked for, and at least to some years past the current one,
// and keeps what it computed until the object is freed.
void tameZones(icalcomponent *calendar, int windowYear, qint64 &transitions)
{
    const int lastYear = std::max(windowYear, QDate::currentDate().year()) + 30;
    QList<icalcomponent *> zones;
    for (icalcomponent *zone =
             icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         zone; zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
        zones.append(zone);
    for (icalcomponent *zone : std::as_const(zones)) {
        icalproperty *tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        if (tzid && systemZone(icalproperty_get_tzid(tzid)))
            continue; // never expanded: the system's definition is used
        qint64 own = 0;
        for (icalcomponent *observance =
                 icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
             observance; observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            icalproperty *dtstart =
                icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
            const icaltimetype start =
                dtstart ? icalproperty_get_dtstart(dtstart) : icaltime_null_time();
            ++own;
            eachProperty(observance, ICAL_RDATE_PROPERTY, [&](icalproperty *) { ++own; });
            eachProperty(observance, ICAL_RRULE_PROPERTY, [&](icalproperty *p) {
                const icalrecurrencetype rule = icalproperty_get_rrule(p);
                const int yearly =
                    icaltime_is_null_time(start) ? 0 : zoneRuleYearly(rule, start.month);
                if (!yearly) {
                    icalcomponent_remove_property(observance, p);
                    icalproperty_free(p);
                    return;
                }
                int last = lastYear;
                if (!icaltime_is_null_time(rule.until))
                    last = std::min(last, rule.until.year);
                qint64 count = qint64(std::max(0, last - start.year + 1)) * yearly;
                if (rule.count > 0)
                    count = std::min<qint64>(count, rule.count);
                own += count;
            });
        }
        if (transitions + own > maxZoneTransitions) {
            icalcomponent_remove_component(calendar, zone);
            icalcomponent_free(zone);
            continue;
        }
        transitions += own;
    }
}

struct Series
{
    icalcomponent *master = nullptr;
    std::map<QString, icalcomponent *> overrides; // by the instance's original start
};

QString icalText(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QString partstatText(icalparameter_partstat status)
{
    switch (status) {
    case ICAL_PARTSTAT_ACCEPTED:
        return QStringLiteral("ACCEPTED");
    case ICAL_PARTSTAT_DECLINED:
        return QStringLiteral("DECLINED");
    case ICAL_PARTSTAT_TENTATIVE:
        return QStringLiteral("TENTATIVE");
    case ICAL_PARTSTAT_DELEGATED:
        return QStringLiteral("DELEGATED");
    case ICAL_PARTSTAT_NEEDSACTION:
        return QStringLiteral("NEEDS-ACTION");
    default:
        return {};
    }
}

QString addressKey(QString address)
{
    address = address.trimmed().toLower();
    if (address.startsWith(QLatin1String("mailto:")))
        address = address.mid(7);
    return address;
}

class Expander
{
public:
    Expander(icalcomponent *calendar, const QString &resourceUrl, const Window &window,
             const QStringList &userAddresses, Budget &budget)
        : _calendar(calendar)
        , _resourceUrl(resourceUrl)
        , _windowStart(window.start.toSecsSinceEpoch())
        , _windowEnd(window.end.toSecsSinceEpoch())
        , _lastYear(window.end.date().year() + 1)
        , _budget(budget)
    {
        for (const QString &address : userAddresses)
            _addresses.insert(addressKey(address));
    }

    void run(QJsonArray &out)
    {
        std::map<QString, Series> series;
        int anonymous = 0;
        for (icalcomponent *event =
                 icalcomponent_get_first_component(_calendar, ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(_calendar, ICAL_VEVENT_COMPONENT)) {
            checkDeadline();
            QString uid = icalText(icalcomponent_get_uid(event));
            if (uid.isEmpty()) {
                // Stable across fetches: the resource's address, and the event's place in it.
                const QByteArray hash = QCryptographicHash::hash(
                    _resourceUrl.toUtf8() + '#' + QByteArray::number(anonymous++),
                    QCryptographicHash::Sha256);
                uid = QStringLiteral("caldav-") + QString::fromLatin1(hash.toHex().left(24));
            }
            icalproperty *rid = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
            Series &entry = series[uid];
            if (rid)
                entry.overrides[basicForm(inZone(rid, icalproperty_get_recurrenceid(rid)))] = event;
            else if (!entry.master)
                entry.master = event;
        }
        for (auto &[uid, entry] : series)
            expandSeries(uid, entry, out);
    }

private:
    void checkDeadline() const
    {
        if (_budget.deadline.hasExpired())
            throw Exhausted("the calendar took too long to read");
    }

    icaltimetype inZone(icalproperty *property, icaltimetype time) const
    {
        if (icaltime_is_null_time(time) || time.is_date || icaltime_is_utc(time) || !property)
            return time;
        icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        const char *id = tzid ? icalparameter_get_tzid(tzid) : nullptr;
        if (!id)
            return time;
        icaltimezone *zone = systemZone(id);
        if (!zone)
            zone = icalcomponent_get_timezone(_calendar, id);
        if (zone)
            icaltime_set_timezone(&time, zone);
        return time;
    }

    // A time after the window is kept out of libical's zone expansion, which would run up to
    // its year: read as UTC, it still lies after the window.
    icaltimetype toUtc(const icaltimetype &t) const
    {
        if (!zoned(t))
            return t;
        if (t.year > _lastYear) {
            icaltimetype utc = t;
            utc.zone = icaltimezone_get_utc_timezone();
            return utc;
        }
        return icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    }

    // Basic form: "YYYYMMDD", "YYYYMMDDTHHMMSS" (floating) or with "Z" (UTC).
    QString basicForm(const icaltimetype &time) const
    {
        const icaltimetype t = toUtc(time);
        if (t.is_date)
            return QString::asprintf("%04d%02d%02d", t.year, t.month, t.day);
        return QString::asprintf("%04d%02d%02dT%02d%02d%02d%s", t.year, t.month, t.day, t.hour,
                                 t.minute, t.second, zoned(time) ? "Z" : "");
    }

    // Floating times and dates are placed on the window as if they were UTC: the server does not
    // know the user's zone, and the window has days to spare on both ends.
    qint64 secondsOf(const icaltimetype &time) const
    {
        return qint64(icaltime_as_timet(toUtc(time)));
    }

    void expandSeries(const QString &uid, const Series &entry, QJsonArray &out)
    {
        if (entry.master && icalcomponent_get_status(entry.master) != ICAL_STATUS_CANCELLED)
            expandMaster(uid, entry, out);
        for (const auto &[key, event] : entry.overrides) {
            if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
                continue;
            icaltimetype start{};
            qint64 length = 0;
            if (!startAndLength(event, &start, &length))
                continue;
            add(uid + QLatin1Char('-') + key, event, start, length, out);
        }
    }

    // A rule of periods of fixed length (seconds to weeks) without COUNT repeats itself every
    // interval of periods, so its iteration may begin whole intervals later, just before the
    // window, rather than step through every year since DTSTART. (libical's own
    // icalrecur_iterator_set_start loses the alignment of INTERVAL for times of day.) The
    // shifted start itself lies a period before anything the window may show, so it is never
    // taken for an occurrence even where the rule's BY parts would not hold it.
    icaltimetype nearWindow(const icalrecurrencetype &rule, const icaltimetype &start,
                            qint64 length) const
    {
        if (rule.count > 0)
            return start;
        qint64 unit = 0;
        switch (rule.freq) {
        case ICAL_SECONDLY_RECURRENCE:
            unit = 1;
            break;
        case ICAL_MINUTELY_RECURRENCE:
            unit = 60;
            break;
        case ICAL_HOURLY_RECURRENCE:
            unit = 3600;
            break;
        case ICAL_DAILY_RECURRENCE:
            unit = 24 * 3600;
            break;
        case ICAL_WEEKLY_RECURRENCE:
            unit = 7 * 24 * 3600;
            break;
        default:
            return start;
        }
        if (start.is_date && unit < 24 * 3600)
            return start;
        const qint64 period = unit * std::max<qint64>(1, rule.interval);
        // The start's wall clock read as UTC: libical's own seconds give up before 1970.
        const QDateTime wall(
            QDate(start.year, start.month, start.day),
            start.is_date ? QTime(0, 0) : QTime(start.hour, start.minute, start.second), Qt::UTC);
        if (!wall.isValid())
            return start;
        // A zoned start steps on its wall clock, up to a day off real seconds; before the
        // Gregorian reform libical counts days otherwise than this reading.
        qint64 slack = period + (zoned(start) ? 26 * 3600 : 0);
        if (start.year < 1600)
            slack += 30 * 24 * 3600;
        const qint64 gap = _windowStart - length - slack - wall.toSecsSinceEpoch();
        if (gap < period)
            return start;
        const qint64 shift = gap / period * period;
        icaltimetype from = start;
        icaltime_adjust(&from, int(shift / (24 * 3600)), 0, 0, int(shift % (24 * 3600)));
        return from;
    }

    void expandMaster(const QString &uid, const Series &entry, QJsonArray &out)
    {
        icalcomponent *master = entry.master;
        icaltimetype start{};
        qint64 length = 0;
        if (!startAndLength(master, &start, &length))
            return;
        QSet<QString> excluded;
        for (icalproperty *p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY))
            excluded.insert(basicForm(inZone(p, icalproperty_get_exdate(p))));
        // Beyond this many starts in the window the answer would outgrow the call's budget.
        const qsizetype maxStarts = 2 * qsizetype(maxOccurrencesPerCall) + excluded.size() +
                                    qsizetype(entry.overrides.size());
        QList<icaltimetype> starts{start};
        bool recurring = false;
        for (icalproperty *p = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
            recurring = true;
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            const std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator *)> it(
                icalrecur_iterator_new(rule, nearWindow(rule, start, length)),
                icalrecur_iterator_free);
            if (!it)
                continue;
            bool reached = false;
            for (int step = 0; step < maxSteps; ++step) {
                if (step % stepsPerCheck == 0)
                    checkDeadline();
                const icaltimetype next = icalrecur_iterator_next(it.get());
                if (icaltime_is_null_time(next) || secondsOf(next) >= _windowEnd) {
                    reached = true;
                    break;
                }
                if (secondsOf(next) + length > _windowStart)
                    starts.append(next);
                if (starts.size() > maxStarts)
                    throw Exhausted("the calendar holds too many events");
            }
            // Stopping short would leave out what the window holds.
            if (!reached)
                throw Exhausted("a recurring event takes too many steps to read");
        }
        for (icalproperty *p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
            recurring = true;
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype when =
                icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (!icaltime_is_null_time(when))
                starts.append(inZone(p, when));
        }
        std::stable_sort(starts.begin(), starts.end(),
                         [this](const icaltimetype &a, const icaltimetype &b) {
                             return secondsOf(a) < secondsOf(b);
                         });
        QSet<QString> seen;
        for (const icaltimetype &occurrence : std::as_const(starts)) {
            const QString key = basicForm(occurrence);
            if (seen.contains(key) || excluded.contains(key) || entry.overrides.count(key))
                continue;
            seen.insert(key);
            add(recurring ? uid + QLatin1Char('-') + key : uid, master, occurrence, length, out);
        }
    }

    bool startAndLength(icalcomponent *event, icaltimetype *start, qint64 *length) const
    {
        icalproperty *dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!dtstart)
            return false;
        *start = inZone(dtstart, icalproperty_get_dtstart(dtstart));
        if (icaltime_is_null_time(*start) || !icaltime_is_valid_time(*start))
            return false;
        icaltimetype end = icaltime_null_time();
        if (icalproperty *dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY))
            end = inZone(dtend, icalproperty_get_dtend(dtend));
        else if (icalproperty *duration =
                     icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY))
            end = icaltime_add(*start, icalproperty_get_duration(duration));
        *length = icaltime_is_null_time(end) ? (start->is_date ? 24 * 3600 : 0)
                                             : qMax<qint64>(0, secondsOf(end) - secondsOf(*start));
        return true;
    }

    bool add(const QString &id, icalcomponent *event, const icaltimetype &start, qint64 length,
             QJsonArray &out) const
    {
        const qint64 from = secondsOf(start);
        // An event of no length still shows when it starts inside the window.
        if (from >= _windowEnd ||
            (length > 0 ? from + length <= _windowStart : from < _windowStart))
            return false;
        if (--_budget.occurrences < 0)
            throw Exhausted("the calendar holds too many events");
        icaltimetype end = toUtc(start);
        end = start.is_date ? icaltime_add(start, icaldurationtype_from_int(int(length)))
                            : icaltime_add(end, icaldurationtype_from_int(int(length)));
        if (zoned(start))
            end.zone = icaltimezone_get_utc_timezone();
        QJsonObject item{{QStringLiteral("uid"), id},
                         {QStringLiteral("start_time"), basicForm(start)},
                         {QStringLiteral("end_time"), basicForm(end)},
                         {QStringLiteral("is_all_day"), bool(start.is_date)}};
        // Cut here already: a recurring event repeats its text in every occurrence.
        using caldav_meeting_rows::bounded;
        using control_characters::Breaks;
        const auto text = [](const char *value, Breaks breaks) {
            return control_characters::cleaned(icalText(value), breaks);
        };
        if (const char *summary = icalcomponent_get_summary(event))
            item.insert(QStringLiteral("title"),
                        bounded(text(summary, Breaks::Blank), caldav_meeting_rows::maxTitleChars));
        if (const char *description = icalcomponent_get_description(event))
            item.insert(
                QStringLiteral("description"),
                bounded(text(description, Breaks::Keep), caldav_meeting_rows::maxDescriptionChars));
        if (const char *location = icalcomponent_get_location(event))
            item.insert(QStringLiteral("location"),
                        bounded(text(location, Breaks::Blank), caldav_meeting_rows::maxTitleChars));
        const icalproperty_status status = icalcomponent_get_status(event);
        QString statusText;
        if (status != ICAL_STATUS_NONE && status != ICAL_STATUS_X)
            statusText = icalText(icalproperty_status_to_string(status));
        if (!statusText.isEmpty())
            item.insert(QStringLiteral("status"), statusText);
        const QString partstat = ownPartstat(event);
        if (!partstat.isEmpty())
            item.insert(QStringLiteral("partstat"), partstat);
        item.insert(QStringLiteral("is_tentative"),
                    status == ICAL_STATUS_TENTATIVE || partstat == QLatin1String("TENTATIVE"));
        out.append(item);
        return true;
    }

    QString ownPartstat(icalcomponent *event) const
    {
        if (_addresses.isEmpty())
            return {};
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
            if (!_addresses.contains(addressKey(icalText(icalproperty_get_attendee(p)))))
                continue;
            if (icalparameter *status =
                    icalproperty_get_first_parameter(p, ICAL_PARTSTAT_PARAMETER))
                return partstatText(icalparameter_get_partstat(status));
        }
        return {};
    }

    icalcomponent *_calendar;
    QString _resourceUrl;
    qint64 _windowStart;
    qint64 _windowEnd;
    int _lastYear;
    Budget &_budget;
    QSet<QString> _addresses;
};

} // namespace

QJsonArray expand(const QByteArray &calendarData, const QString &resourceUrl, const Window &window,
                  const QStringList &userAddresses, Budget &budget)
{
    if (const QString &problem = icalProblem(); !problem.isEmpty())
        throw OutboundError::connection(problem);
    QJsonArray out;
    std::unique_lock lock(icalLock, std::defer_lock);
    if (budget.deadline.isForever())
        lock.lock();
    else if (!lock.try_lock_for(budget.deadline.remainingTimeAsDuration()))
        throw Exhausted("the calendar took too long to read");
    icalcomponent *root = icalparser_parse_string(calendarData.constData());
    if (!root)
        return out;
    QList<icalcomponent *> calendars;
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        calendars.append(root);
    } else {
        for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
            calendars.append(c);
    }
    // The tree is freed however the expansion ends.
    const std::unique_ptr<icalcomponent, void (*)(icalcomponent *)> tree(root, icalcomponent_free);
    qint64 transitions = 0;
    for (icalcomponent *calendar : calendars) {
        tameZones(calendar, window.end.date().year() + 1, transitions);
        Expander(calendar, resourceUrl, window, userAddresses, budget).run(out);
    }
    return out;
}

} // namespace wexo::server::ical_events

#undef WEXO_ICAL_FUNCTIONS
