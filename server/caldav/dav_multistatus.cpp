/*
 * Turns the XML a calendar server answers with into a list of DavResource values. The raw bytes
 * first go through a clean-up that drops or blanks characters XML forbids, because the stream
 * reader stops at the first one. A single pass then keeps the open elements on a stack, so that an
 * element is judged by its parent as well as its own name. Properties collect in a scratch
 * resource for each propstat, move to the current response only if that propstat reports 200, and
 * the response joins the list when its element closes.
 */
#include "caldav/dav_multistatus.h"

#include <QXmlStreamReader>

#include <cctype>

namespace wexo::server::dav_multistatus {

namespace {

// Elements are matched by namespace URI, so it does not matter which prefix a server binds to it.
const QString dav = QStringLiteral("DAV:");
const QString caldav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

struct Name
{
    QString ns;
    QString local;
    bool is(const QString &n, const char *l) const { return ns == n && local == QLatin1String(l); }
};

// Surrogates (0xD800 to 0xDFFF), 0xFFFE and 0xFFFF fall in the gaps between the ranges.
bool allowedInXml(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The character a reference at `at` ("&#11;", "&#x1B;") stands for, with its length; a length
// of 0 for anything else.
std::pair<qulonglong, qsizetype> reference(const QByteArray &xml, qsizetype at)
{
    qsizetype i = at + 2;
    const bool hex = i < xml.size() && (xml[i] == 'x' || xml[i] == 'X');
    if (hex)
        ++i;
    const qsizetype digits = i;
    // Twelve digits fit 64 bits even in hex, so the conversion cannot overflow. A longer run does
    // not end at a semicolon here and is left as it stands.
    while (i < xml.size() && i - digits < 12 && std::isxdigit(static_cast<unsigned char>(xml[i])))
        ++i;
    if (i == digits || i >= xml.size() || xml[i] != ';')
        return {0, 0};
    // isxdigit also lets letters into a decimal reference such as "&#1B;"; the conversion then
    // fails and the length stays 0.
    bool ok = false;
    const qulonglong code = xml.mid(digits, i - digits).toULongLong(&ok, hex ? 16 : 10);
    return {code, ok ? i + 1 - at : 0};
}

// Vertical tab and form feed part words, as the line breaks they stood for; the other controls
// go without a trace.
QByteArray standIn(qulonglong code)
{
    return code == 0x0B || code == 0x0C ? QByteArray(" ") : QByteArray();
}

// Copies lazily: untouched stretches are appended only when something after them is replaced, and
// input with nothing to replace is returned as it is.
QByteArray sanitised(const QByteArray &xml)
{
    QByteArray out;
    qsizetype copied = 0;
    const auto replace = [&](qsizetype at, qsizetype length, const QByteArray &with) {
        if (out.isNull())
            out.reserve(xml.size());
        out.append(xml.constData() + copied, at - copied);
        out.append(with);
        copied = at + length;
    };
    for (qsizetype i = 0; i < xml.size(); ++i) {
        const auto byte = static_cast<unsigned char>(xml[i]);
        // In UTF-8 a byte below 0x20 is always a whole character, so bytes can be tested without
        // decoding.
        if (byte < 0x20 && !allowedInXml(byte)) {
            replace(i, 1, standIn(byte));
        } else if (byte == 0xEF && i + 2 < xml.size() && static_cast<uchar>(xml[i + 1]) == 0xBF &&
                   (static_cast<uchar>(xml[i + 2]) & 0xFE) == 0xBE) {
            replace(i, 3, QByteArray()); // U+FFFE, U+FFFF
            i += 2;
        } else if (byte == '&' && i + 1 < xml.size() && xml[i + 1] == '#') {
            const auto [code, length] = reference(xml, i);
            // The upper bound is tested before the cast to uint, which would cut 0x100000041 down
            // to 0x41, an allowed letter.
            if (length > 0 && (code > 0x10FFFF || !allowedInXml(uint(code)))) {
                replace(i, length, standIn(code));
                // The loop adds the last step itself: "&#11;" has length 5, so i moves on by 4
                // here.
                i += length - 1;
            }
        }
    }
    if (out.isNull())
        return xml;
    out.append(xml.constData() + copied, xml.size() - copied);
    return out;
}

} // namespace

QList<DavResource> parse(const QByteArray &answer, int maxResources, QString *error)
{
    // Whatever was read so far is dropped, and the message is cut to 190 characters. On success
    // `error` is left untouched.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why.left(190);
        return QList<DavResource>{};
    };
    const QByteArray xml = sanitised(answer);
    QList<DavResource> resources;
    QXmlStreamReader reader(xml);
    // Open elements from the root down; the last one is the parent of the next start element.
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
                return fail(QStringLiteral("no multistatus answer"));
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
                // This reads past the matching end tag, so the element must not be pushed on the
                // path: no EndElement would come to take it off.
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
            // Judged at the closing tag because the status may follow the properties. The leading
            // blank matches the code in "HTTP/1.1 200 OK".
            if (name.is(dav, "propstat") && propstatStatus.contains(QLatin1String(" 200"))) {
                current.isCollection = current.isCollection || found.isCollection;
                current.isCalendar = current.isCalendar || found.isCalendar;
                // A response may hold several propstats, so an empty value does not overwrite one
                // found earlier.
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
                // Exactly maxResources are accepted; one more fails the whole answer instead of
                // shortening it.
                if (resources.size() >= maxResources)
                    return fail(QStringLiteral("more than %1 resources").arg(maxResources));
                resources.append(current);
            }
        }
    }
    // The loop also ends on a parse error, so a truncated answer is caught here. The clean-up
    // keeps line breaks, so the line number fits the server's text too.
    if (reader.hasError())
        return fail(QStringLiteral("unreadable XML at line %1: %2")
                        .arg(reader.lineNumber())
                        .arg(reader.errorString()));
    return resources;
}

} // namespace wexo::server::dav_multistatus
