#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

// Instants on the wire: read in any zone into local time (the domain clock's zone), written as
// UTC in ISO-8601 extended form with milliseconds and "Z". Reading never fails: what cannot be
// read is absent. Precision is milliseconds; finer fractions are cut off when read. When the
// domain clock's zone is UTC, instants read are plain UTC values (timeSpec Qt::UTC).
namespace instants {

// The same instant expressed in the domain clock's zone.
QDateTime toLocal(const QDateTime &instant);

// The instant a local wall-clock reading names. A reading skipped by a daylight-saving change
// (02:30 on a spring-forward night) is moved forward by the skipped span (to 03:30).
QDateTime fromLocal(const QDate &date, const QTime &time);

// Parses an ISO-8601 date or date and time: year, month and day with or without hyphens,
// optionally "T" or a blank and hours with optional minutes, seconds and a decimal fraction,
// then an optional zone ("Z" or a sign with hours and optional minutes). Without a zone the
// text is local time (see fromLocal). Surrounding blanks are ignored; an empty or unreadable text
// (or a day or time that does not exist on the calendar) gives absent.
std::optional<QDateTime> parse(QStringView text);

// parse of the one shape the backends write ("2025-03-05T09:30:00.000Z"), from the UTF-8 bytes
// of the text; nothing for any other text, which parse then reads.
std::optional<QDateTime> parseWire(QByteArrayView text);

// parse without its hand-written scan of the usual shapes: every text through the pattern.
// The tests hold the two to the same results.
std::optional<QDateTime> parseWithPattern(QStringView text);

// The tolerant reading of a JSON value: null or undefined gives absent; any other value is
// turned into its text (numbers without a fraction as plain digits) and parsed.
std::optional<QDateTime> fromJson(const QJsonValue &value);

// "2025-03-05T09:30:00.000Z": the instant in UTC with milliseconds. Empty for an invalid instant
// or a year outside 1 to 9999, as QDateTime::toString gives it.
QString toUtcIso(const QDateTime &instant);

// toUtcIso of a present instant, JSON null for an absent one.
QJsonValue toJson(const std::optional<QDateTime> &instant);

} // namespace instants
