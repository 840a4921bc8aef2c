#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace wexo::server {

// One resource of a WebDAV multistatus answer, with the properties the server found (status
// 200); hrefs as the server wrote them.
struct DavResource
{
    QString href;
    bool isCollection = false;
    bool isCalendar = false;
    QString displayName;
    QString principal;
    QString calendarHome;
    QStringList userAddresses;
    QStringList components; // supported calendar components; empty when not reported
    QByteArray calendarData;
};

// Reads the multistatus XML a CalDAV server answers PROPFIND and REPORT with.
namespace dav_multistatus {

// The resources of a multistatus, read whole. Characters XML does not allow are read as blanks:
// servers pass on what users pasted into an event (vertical tabs, escapes, NUL), and one such
// event must not hide the rest. Empty, with `error` set when given, for XML that is still not
// well-formed, no multistatus, or holds more than maxResources resources.
QList<DavResource> parse(const QByteArray &xml, int maxResources = 10000, QString *error = nullptr);

} // namespace dav_multistatus

} // namespace wexo::server
