#include "caldav/ical_events.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <libical/ical.h>
#include <map>
#include <mutex>

namespace wexo::server::ical_events {

namespace {

// libical keeps its built-in zones and error state in globals.
std::mutex icalLock;

// A dense rule that began long before the window is stepped through up to here.
constexpr int maxSteps = 200000;

icaltimetype inZone(icalproperty *property, icaltimetype time, icalcomponent *calendar)
{
    if (icaltime_is_null_time(time) || time.is_date || icaltime_is_utc(time) || !property)
        return time;
    icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *id = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (!id)
        return time;
    icaltimezone *zone = calendar ? icalcomponent_get_timezone(calendar, id) : nullptr;
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(id);
    if (zone)
        icaltime_set_timezone(&time, zone);
    return time;
}

bool zoned(const icaltimetype &t)
{
    return !t.is_date && t.zone != nullptr;
}

icaltimetype toUtc(const icaltimetype &t)
{
    if (!zoned(t))
        return t;
    return icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
}

// Basic form: "YYYYMMDD", "YYYYMMDDTHHMMSS" (floating) or with "Z" (UTC).
QString basicForm(const icaltimetype &time)
{
    const icaltimetype t = toUtc(time);
    if (t.is_date)
        return QString::asprintf("%04d%02d%02d", t.year, t.month, t.day);
    return QString::asprintf("%04d%02d%02dT%02d%02d%02d%s", t.year, t.month, t.day, t.hour,
                             t.minute, t.second, zoned(time) ? "Z" : "");
}

// Floating times and dates are placed on the window as if they were UTC: the server does not
// know the user's zone, and the window has days to spare on both ends.
qint64 secondsOf(const icaltimetype &time)
{
    return qint64(icaltime_as_timet(toUtc(time)));
}

struct Item
{
    icalcomponent *event = nullptr;
    icaltimetype start{};
};

struct Series
{
    icalcomponent *master = nullptr;
    std::map<QString, icalcomponent *> overrides; // by the instance's original start
};

QString text(const char *value)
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
             const QStringList &userAddresses)
        : _calendar(calendar)
        , _resourceUrl(resourceUrl)
        , _windowStart(window.start.toSecsSinceEpoch())
        , _windowEnd(window.end.toSecsSinceEpoch())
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
            QString uid = text(icalcomponent_get_uid(event));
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
                entry.overrides[basicForm(
                    inZone(rid, icalproperty_get_recurrenceid(rid), _calendar))] = event;
            else if (!entry.master)
                entry.master = event;
        }
        for (auto &[uid, entry] : series)
            expandSeries(uid, entry, out);
    }

private:
    void expandSeries(const QString &uid, const Series &entry, QJsonArray &out)
    {
        int emitted = 0;
        if (entry.master && icalcomponent_get_status(entry.master) != ICAL_STATUS_CANCELLED)
            emitted = expandMaster(uid, entry, out);
        for (const auto &[key, event] : entry.overrides) {
            if (emitted >= maxOccurrences)
                break;
            if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
                continue;
            icaltimetype start{};
            qint64 length = 0;
            if (!startAndLength(event, &start, &length))
                continue;
            if (add(uid + QLatin1Char('-') + key, event, start, length, out))
                ++emitted;
        }
    }

    int expandMaster(const QString &uid, const Series &entry, QJsonArray &out)
    {
        icalcomponent *master = entry.master;
        icaltimetype start{};
        qint64 length = 0;
        if (!startAndLength(master, &start, &length))
            return 0;
        QList<icaltimetype> starts{start};
        bool recurring = false;
        for (icalproperty *p = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
            recurring = true;
            icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(p), start);
            if (!it)
                continue;
            for (int step = 0; step < maxSteps; ++step) {
                const icaltimetype next = icalrecur_iterator_next(it);
                if (icaltime_is_null_time(next) || secondsOf(next) >= _windowEnd)
                    break;
                if (secondsOf(next) + length > _windowStart)
                    starts.append(next);
                if (starts.size() > 4 * maxOccurrences)
                    break;
            }
            icalrecur_iterator_free(it);
        }
        for (icalproperty *p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
            recurring = true;
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype when =
                icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (!icaltime_is_null_time(when))
                starts.append(inZone(p, when, _calendar));
        }
        QSet<QString> excluded;
        for (icalproperty *p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY))
            excluded.insert(basicForm(inZone(p, icalproperty_get_exdate(p), _calendar)));
        std::stable_sort(starts.begin(), starts.end(),
                         [](const icaltimetype &a, const icaltimetype &b) {
                             return secondsOf(a) < secondsOf(b);
                         });
        QSet<QString> seen;
        int emitted = 0;
        for (const icaltimetype &occurrence : std::as_const(starts)) {
            const QString key = basicForm(occurrence);
            if (seen.contains(key) || excluded.contains(key) || entry.overrides.count(key))
                continue;
            seen.insert(key);
            if (emitted >= maxOccurrences)
                break;
            const QString id = recurring ? uid + QLatin1Char('-') + key : uid;
            if (add(id, master, occurrence, length, out))
                ++emitted;
        }
        return emitted;
    }

    bool startAndLength(icalcomponent *event, icaltimetype *start, qint64 *length) const
    {
        icalproperty *dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!dtstart)
            return false;
        *start = inZone(dtstart, icalproperty_get_dtstart(dtstart), _calendar);
        if (icaltime_is_null_time(*start) || !icaltime_is_valid_time(*start))
            return false;
        icaltimetype end = icaltime_null_time();
        if (icalproperty *dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY))
            end = inZone(dtend, icalproperty_get_dtend(dtend), _calendar);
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
        icaltimetype end = toUtc(start);
        end = start.is_date ? icaltime_add(start, icaldurationtype_from_int(int(length)))
                            : icaltime_add(end, icaldurationtype_from_int(int(length)));
        if (zoned(start))
            end.zone = icaltimezone_get_utc_timezone();
        QJsonObject item{{QStringLiteral("uid"), id},
                         {QStringLiteral("start_time"), basicForm(start)},
                         {QStringLiteral("end_time"), basicForm(end)},
                         {QStringLiteral("is_all_day"), bool(start.is_date)}};
        if (const char *summary = icalcomponent_get_summary(event))
            item.insert(QStringLiteral("title"), text(summary));
        if (const char *description = icalcomponent_get_description(event))
            item.insert(QStringLiteral("description"), text(description));
        if (const char *location = icalcomponent_get_location(event))
            item.insert(QStringLiteral("location"), text(location));
        const icalproperty_status status = icalcomponent_get_status(event);
        QString statusText;
        if (status != ICAL_STATUS_NONE && status != ICAL_STATUS_X)
            statusText = text(icalproperty_status_to_string(status));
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
            if (!_addresses.contains(addressKey(text(icalproperty_get_attendee(p)))))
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
    QSet<QString> _addresses;
};

} // namespace

QJsonArray expand(const QByteArray &calendarData, const QString &resourceUrl, const Window &window,
                  const QStringList &userAddresses)
{
    QJsonArray out;
    const std::lock_guard lock(icalLock);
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
    for (icalcomponent *calendar : calendars)
        Expander(calendar, resourceUrl, window, userAddresses).run(out);
    icalcomponent_free(root);
    return out;
}

} // namespace wexo::server::ical_events
