/*
 * Finds an account's event calendars and fetches their objects for a time range. Each request
 * passes through one helper, which turns a status other than 207 or an unreadable answer into an
 * OutboundError, so callers see only parsed resources. Discovery sends up to three PROPFINDs, each
 * to an address worked out from the answer before; a REPORT then queries one calendar it found.
 * Discovery also adds to the shared address list, so that list should be read after it has run.
 */
#include "caldav/caldav_client.h"

#include "outbound/outbound_error.h"

namespace wexo::server {

namespace {

// Must stay above the bodies below: objects in one file are initialised in the order they are
// defined, and each body copies this one in.
const QByteArray xmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Asks for more than the principal, so that one answer is enough when the address is itself a
// calendar or already names the home.
const QByteArray findPrincipal =
    xmlHead + "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop>"
              "<D:current-user-principal/><D:resourcetype/><C:calendar-home-set/>"
              "<C:supported-calendar-component-set/><D:displayname/>"
              "</D:prop></D:propfind>";
const QByteArray findHome =
    xmlHead + "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop>"
              "<C:calendar-home-set/><C:calendar-user-address-set/>"
              "</D:prop></D:propfind>";
const QByteArray listCalendars =
    xmlHead + "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop>"
              "<D:resourcetype/><C:supported-calendar-component-set/><D:displayname/>"
              "</D:prop></D:propfind>";

bool holdsEvents(const DavResource &resource)
{
    // The component list is optional, so a calendar without one counts as holding events; one that
    // lists only VTODO is left out.
    return resource.isCalendar &&
           (resource.components.isEmpty() || resource.components.contains(QLatin1String("VEVENT")));
}

QString utcBasic(const QDateTime &instant)
{
    // The Z is literal text in the format, so the conversion to UTC has to come first: 10:00 at
    // +01:00 on 1 March 2024 gives 20240301T090000Z.
    return instant.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

CaldavClient::CaldavClient(const QUrl &server, const QString &username, const QString &password,
                           const OutboundOptions &options, QDeadlineTimer deadline)
    : _server(server)
    , _http(options, deadline, server, username, password)
{
    // Seeds the list in the mailto: form that servers use for their own entries; a username
    // without an @ adds nothing.
    if (username.contains(QLatin1Char('@')))
        _addresses.append(QStringLiteral("mailto:") + username);
}

QList<DavResource> CaldavClient::request(const QByteArray &method, const QUrl &url, int depth,
                                         const QByteArray &body, QUrl *answeredFrom)
{
    HttpRequest request{
        method,
        url,
        {{"Depth", QByteArray::number(depth)}, {"Content-Type", "application/xml; charset=utf-8"}},
        body};
    const HttpResponse response = _http.send(request);
    if (response.status == 401)
        throw OutboundError{QStringLiteral("conn_auth_failed_401"), QString(),
                            QStringLiteral("auth")};
    // A plain web page answering 200 is refused here too, since only 207 carries a multistatus
    // body.
    if (response.status != 207)
        throw OutboundError{QStringLiteral("conn_http_status"), QString::number(response.status),
                            response.status == 404 ? QStringLiteral("not_found") : QString()};
    // After a redirect this differs from the address asked, and relative hrefs in the answer must
    // be resolved against it.
    if (answeredFrom)
        *answeredFrom = response.url;
    // What cannot be read whole fails the call: a calendar read in part would replace the
    // user's meetings with that part.
    QString problem;
    QList<DavResource> resources = dav_multistatus::parse(response.body, 10000, &problem);
    if (!problem.isEmpty())
        throw OutboundError::connection(problem, QStringLiteral("bad_answer"));
    return resources;
}

QList<CaldavClient::Calendar> CaldavClient::discover()
{
    // An address with a path is taken as the user meant it; a bare host is discovered.
    QUrl start = _server;
    // Resolving an absolute path keeps scheme, host and port, so a server on port 8443 is asked
    // for /.well-known/caldav on 8443.
    if (start.path().isEmpty() || start.path() == QLatin1String("/"))
        start = _server.resolved(QUrl(QStringLiteral("/.well-known/caldav")));
    QUrl base;
    QList<DavResource> first;
    try {
        first = request("PROPFIND", start, 0, findPrincipal, &base);
    } catch (const OutboundError &e) {
        // Only an unreadable answer is swallowed: it leaves the list empty and is reported below
        // as not being CalDAV. A refused login or another HTTP status keeps its own error.
        if (e.cause != QLatin1String("bad_answer"))
            throw;
    }
    if (first.isEmpty())
        throw OutboundError::connection(QStringLiteral("not a CalDAV server"),
                                        QStringLiteral("not_caldav"));
    const DavResource &here = first.first();
    if (holdsEvents(here))
        return {Calendar{base.resolved(QUrl(here.href)), here.displayName}};

    // The home is looked for in three places, in this order: the principal's answer, the first
    // answer, and at last the address that gave the first answer.
    QUrl home;
    if (!here.principal.isEmpty()) {
        const QUrl principal = base.resolved(QUrl(here.principal));
        const QList<DavResource> found = request("PROPFIND", principal, 0, findHome);
        if (!found.isEmpty()) {
            for (const QString &address : found.first().userAddresses)
                if (!_addresses.contains(address, Qt::CaseInsensitive))
                    _addresses.append(address);
            if (!found.first().calendarHome.isEmpty())
                home = principal.resolved(QUrl(found.first().calendarHome));
        }
    }
    if (home.isEmpty() && !here.calendarHome.isEmpty())
        home = base.resolved(QUrl(here.calendarHome));
    if (home.isEmpty())
        home = base;
    QList<Calendar> calendars;
    // Depth 1 returns the home together with its direct children, hence the filter. An href of
    // /dav/u/work/ replaces the whole path of the home, while work/ would be added to /dav/u/.
    for (const DavResource &resource : request("PROPFIND", home, 1, listCalendars))
        if (holdsEvents(resource))
            calendars.append(Calendar{home.resolved(QUrl(resource.href)), resource.displayName});
    return calendars;
}

// The server picks the objects that overlap the range, but a repeating event comes as its rule,
// not as single occurrences, so the caller still has to expand it.
QList<CaldavClient::Resource>
CaldavClient::eventsBetween(const Calendar &calendar, const QDateTime &start, const QDateTime &end)
{
    const QByteArray body =
        xmlHead +
        "<C:calendar-query xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
        "<D:prop><D:getetag/><C:calendar-data/></D:prop>"
        "<C:filter><C:comp-filter name=\"VCALENDAR\"><C:comp-filter name=\"VEVENT\">"
        "<C:time-range start=\"" +
        utcBasic(start).toLatin1() + "\" end=\"" + utcBasic(end).toLatin1() +
        "\"/></C:comp-filter></C:comp-filter></C:filter></C:calendar-query>";
    QList<Resource> resources;
    for (const DavResource &resource : request("REPORT", calendar.url, 1, body))
        if (!resource.calendarData.isEmpty())
            resources.append(
                Resource{calendar.url.resolved(QUrl(resource.href)), resource.calendarData});
    return resources;
}

} // namespace wexo::server
