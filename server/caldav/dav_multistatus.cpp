#include "caldav/dav_multistatus.h"

#include <QXmlStreamReader>

namespace wexo::server::dav_multistatus {

namespace {

const QString dav = QStringLiteral("DAV:");
const QString caldav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

struct Name
{
    QString ns;
    QString local;
    bool is(const QString &n, const char *l) const { return ns == n && local == QLatin1String(l); }
};

} // namespace

QList<DavResource> parse(const QByteArray &xml, int maxResources)
{
    QList<DavResource> resources;
    QXmlStreamReader reader(xml);
    QList<Name> path;
    DavResource current;
    DavResource found; // properties of the propstat being read
    QString propstatStatus;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const Name name{reader.namespaceUri().toString(), reader.name().toString()};
            const Name parent = path.isEmpty() ? Name{} : path.last();
            if (path.isEmpty() && !name.is(dav, "multistatus"))
                return {};
            if (name.is(dav, "response")) {
                current = DavResource{};
            } else if (name.is(dav, "propstat")) {
                found = DavResource{};
                propstatStatus.clear();
            } else if (parent.is(dav, "resourcetype")) {
                if (name.is(dav, "collection"))
                    found.isCollection = true;
                if (name.is(caldav, "calendar"))
                    found.isCalendar = true;
            } else if (name.is(caldav, "comp") &&
                       parent.is(caldav, "supported-calendar-component-set")) {
                found.components.append(
                    reader.attributes().value(QStringLiteral("name")).toString().toUpper());
            } else if (name.is(dav, "href") && path.size() >= 2) {
                const QString text =
                    reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                if (parent.is(dav, "response"))
                    current.href = text;
                else if (parent.is(dav, "current-user-principal"))
                    found.principal = text;
                else if (parent.is(caldav, "calendar-home-set"))
                    found.calendarHome = text;
                else if (parent.is(caldav, "calendar-user-address-set"))
                    found.userAddresses.append(text);
                continue; // the end element has been read
            } else if (name.is(caldav, "calendar-data")) {
                found.calendarData =
                    reader.readElementText(QXmlStreamReader::SkipChildElements).toUtf8();
                continue;
            } else if (name.is(dav, "displayname")) {
                found.displayName =
                    reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                continue;
            } else if (name.is(dav, "status") && parent.is(dav, "propstat")) {
                propstatStatus = reader.readElementText(QXmlStreamReader::SkipChildElements);
                continue;
            }
            path.append(name);
        } else if (token == QXmlStreamReader::EndElement) {
            if (path.isEmpty())
                break;
            const Name name = path.takeLast();
            if (name.is(dav, "propstat") && propstatStatus.contains(QLatin1String(" 200"))) {
                current.isCollection = current.isCollection || found.isCollection;
                current.isCalendar = current.isCalendar || found.isCalendar;
                if (!found.displayName.isEmpty())
                    current.displayName = found.displayName;
                if (!found.principal.isEmpty())
                    current.principal = found.principal;
                if (!found.calendarHome.isEmpty())
                    current.calendarHome = found.calendarHome;
                current.userAddresses += found.userAddresses;
                current.components += found.components;
                if (!found.calendarData.isEmpty())
                    current.calendarData = found.calendarData;
            } else if (name.is(dav, "response")) {
                if (resources.size() >= maxResources)
                    break;
                resources.append(current);
            }
        }
    }
    if (reader.hasError())
        return {};
    return resources;
}

} // namespace wexo::server::dav_multistatus
