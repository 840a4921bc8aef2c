#pragma once

#include "calendar_mail/connection_test_result.h"
#include "client/result.h"
#include "records/caldav_event_item.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

class BackendClient;

// Waits of the CalDAV direct test; tests shorten them.
struct CaldavDirectTimeouts
{
    int connectMs = 15000;
    // Over the whole request, so a server that accepts and never answers ends the test.
    int overallMs = 20000;
};

// The events of a stored CalDAV account and the connection test of the CalDAV form, through
// the server function "caldav-proxy". The one direct contact with a CalDAV server is the test's
// fallback: a single PROPFIND with the typed credentials.
class CaldavService
{
public:
    CaldavService() = delete;

    using DirectTimeouts = CaldavDirectTimeouts;

    static constexpr qint64 windowBeforeSecs = 30 * 24 * 3600;
    static constexpr qint64 windowAfterSecs = 60 * 24 * 3600;

    // The account's events from 30 days before now to 60 days after (the domain clock), in the
    // function's order. A failed call, or an answer that is no success with a list of events,
    // fails (with the answer's "message" when it has one, else "conn_failed_caldav"), so a
    // transient failure is never taken for an empty calendar; an unreadable event is skipped
    // with a debug line.
    static QCoro::Task<Result<QList<CaldavEventItem>>> fetchEvents(BackendClient &client,
                                                                   QString accountId);
    // Never fails: every failure is a result.
    static QCoro::Task<CaldavConnectionTestResult>
    testConnectionDetailed(BackendClient &client, QString serverUrl, QString username,
                           QString password, DirectTimeouts timeouts = {});

    // The direct test alone: PROPFIND to the address with Basic authentication, following no
    // redirect. 2xx is "conn_ok", another status "conn_failed_caldav", no answer "conn_error".
    static QCoro::Task<CaldavConnectionTestResult>
    _propfind(QUrl url, QString username, QString password, DirectTimeouts timeouts);

    // An iCalendar date-time ("20260301T093000" with an optional "Z" for UTC), an iCalendar date
    // (local midnight) or ISO-8601; the fallback for none, blank or unreadable text.
    static QDateTime _parseDateTime(const QJsonValue &value, const QDateTime &fallback);
    // "is_tentative" when it is a flag, else "TENTATIVE" in "status", else in "partstat".
    static bool _parseTentative(const QJsonObject &event);
    // Trims; "webcal://", "webcals://" and "http://" become "https://" (in any case); text
    // without a scheme gets "https://" in front.
    static QString _cleanUrl(const QString &url);
    // Trims and drops every blank inside (passwords typed in groups).
    static QString _cleanPassword(const QString &password);
    // The event of one answer element; throws JsonTypeError for a field of the wrong type.
    static CaldavEventItem _eventOf(const QJsonObject &event, const QDateTime &windowStart,
                                    const QDateTime &windowEnd);
};
