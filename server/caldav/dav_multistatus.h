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

// Empty for XML that is no multistatus; caps resources at maxResources.
QList<DavResource> parse(const QByteArray &xml, int maxResources = 10000);

} // namespace dav_multistatus

} // namespace wexo::server
