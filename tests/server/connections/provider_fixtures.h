/*
 * Builds the JSON that the fake Google and Microsoft 365 providers serve to the server under test.
 * Each array uses the provider's own field names, and the test's init() puts them into the fake
 * provider. The entries differ in kind: times with an offset, all-day dates, moved occurrences, a
 * cancelled entry and absent fields each exercise another conversion. The tests expect exact
 * counts, ids and times from here, so adding an event or shifting a time means changing their
 * expectations too.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>

// What the fake providers hold, around the test server's clock (2025-03-10 09:00 UTC).
namespace provider_fixtures {

// Wraps one pair in an object, for nested values such as a start with its dateTime. Both strings
// are read as Latin-1, so keep them plain ASCII.
inline QJsonObject when(const char *key, const char *value)
{
    return QJsonObject{{QLatin1String(key), QLatin1String(value)}};
}

// Five entries, of which a sync stores four, since the cancelled one is left out. Planning is
// written with an offset: 10:00+01:00 has to come out as 09:00 UTC. Holiday has dates without
// times and ends on the day after, so 14 to 15 March is one day.
inline QJsonArray googlePrimary()
{
    return QJsonArray{
        QJsonObject{{"id", "planning"},
                    {"iCalUID", "planning@google.com"},
                    {"summary", "Planning"},
                    {"location", "Room 4"},
                    {"htmlLink", "https://calendar.example/planning"},
                    {"organizer", when("email", "boss@example.org")},
                    {"start", when("dateTime", "2025-03-12T10:00:00+01:00")},
                    {"end", when("dateTime", "2025-03-12T11:00:00+01:00")}},
        QJsonObject{{"id", "holiday"},
                    {"iCalUID", "holiday@google.com"},
                    {"summary", "Holiday"},
                    {"start", when("date", "2025-03-14")},
                    {"end", when("date", "2025-03-15")}},
        // A moved occurrence of a series, which the user answered with "maybe".
        QJsonObject{{"id", "standup_20250317T090000Z"},
                    {"iCalUID", "standup@google.com"},
                    {"summary", "Standup"},
                    {"start", when("dateTime", "2025-03-17T13:00:00Z")},
                    {"end", when("dateTime", "2025-03-17T13:15:00Z")},
                    {"originalStartTime", when("dateTime", "2025-03-17T09:00:00Z")},
                    {"attendees", QJsonArray{QJsonObject{{"email", "ada@example.org"},
                                                         {"self", true},
                                                         {"responseStatus", "tentative"}}}}},
        QJsonObject{{"id", "called-off"}, {"status", "cancelled"}},
        QJsonObject{{"id", "review"},
                    {"iCalUID", "review@google.com"},
                    {"summary", "Review"},
                    {"start", when("dateTime", "2025-04-01T08:00:00Z")},
                    {"end", when("dateTime", "2025-04-01T09:00:00Z")}}};
}

// Read only for a connection whose calendar_ids include team; it lifts that account's stored
// events from four to five.
inline QJsonArray googleTeam()
{
    return QJsonArray{QJsonObject{{"id", "offsite"},
                                  {"iCalUID", "offsite@google.com"},
                                  {"summary", "Offsite"},
                                  {"start", when("dateTime", "2025-03-20T08:00:00Z")},
                                  {"end", when("dateTime", "2025-03-20T16:00:00Z")}}};
}

// The second calendar has no colour and no primary flag, and its summaryOverride differs from its
// summary, so the listing has to answer "Our team", a null colour and primary false.
inline QJsonArray googleCalendars()
{
    return QJsonArray{
        QJsonObject{{"id", "primary"},
                    {"summary", "ada@example.org"},
                    {"backgroundColor", "#9fe1e7"},
                    {"primary", true}},
        QJsonObject{{"id", "team"}, {"summary", "Team"}, {"summaryOverride", "Our team"}}};
}

// The times carry no offset: the zone stands beside them in timeZone. Weekly is an occurrence
// moved from 09:00 to 10:00, so its original start and its start differ. Trip is all day, from one
// midnight to the next.
inline QJsonArray graphEvents()
{
    return QJsonArray{
        QJsonObject{
            {"id", "AAMkAD-1"},
            {"iCalUId", "040000008200E-1"},
            {"subject", "Budget"},
            {"location", when("displayName", "Board room")},
            {"showAs", "tentative"},
            {"start",
             QJsonObject{{"dateTime", "2025-03-11T14:00:00.0000000"}, {"timeZone", "UTC"}}},
            {"end", QJsonObject{{"dateTime", "2025-03-11T15:00:00.0000000"}, {"timeZone", "UTC"}}}},
        QJsonObject{
            {"id", "AAMkAD-2"},
            {"iCalUId", "040000008200E-2"},
            {"subject", "Weekly"},
            {"type", "occurrence"},
            {"originalStart", "2025-03-18T09:00:00Z"},
            {"start",
             QJsonObject{{"dateTime", "2025-03-18T10:00:00.0000000"}, {"timeZone", "UTC"}}},
            {"end", QJsonObject{{"dateTime", "2025-03-18T10:30:00.0000000"}, {"timeZone", "UTC"}}}},
        QJsonObject{{"id", "AAMkAD-3"},
                    {"iCalUId", "040000008200E-3"},
                    {"subject", "Trip"},
                    {"isAllDay", true},
                    {"start",
                     QJsonObject{{"dateTime", "2025-03-21T00:00:00.0000000"}, {"timeZone", "UTC"}}},
                    {"end", QJsonObject{{"dateTime", "2025-03-22T00:00:00.0000000"},
                                        {"timeZone", "UTC"}}}}};
}

// Newest first. The second message has no subject, sender or recipient, which lets the mail test
// check that absent fields stay out of the answer.
inline QJsonArray graphMessages()
{
    return QJsonArray{
        QJsonObject{{"id", "msg-2"},
                    {"subject", "Invoice"},
                    {"bodyPreview", "Please find attached"},
                    {"body", QJsonObject{{"contentType", "text"}, {"content", "Please find"}}},
                    {"from", QJsonObject{{"emailAddress",
                                          QJsonObject{{"name", "Billing"},
                                                      {"address", "billing@example.com"}}}}},
                    {"toRecipients",
                     QJsonArray{QJsonObject{
                         {"emailAddress", QJsonObject{{"address", "grace@contoso.example"}}}}}},
                    {"receivedDateTime", "2025-03-10T08:30:00Z"},
                    {"isRead", false},
                    {"flag", when("flagStatus", "flagged")},
                    {"hasAttachments", true}},
        QJsonObject{{"id", "msg-1"},
                    {"bodyPreview", ""},
                    {"receivedDateTime", "2025-03-09T17:00:00Z"},
                    {"isRead", true},
                    {"flag", when("flagStatus", "notFlagged")},
                    {"hasAttachments", false}}};
}

} // namespace provider_fixtures
