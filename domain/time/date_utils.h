#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Dates, times and durations as the user reads them. Instants are shown in local time (the
// domain clock's zone) and compared with the clock's "now"; plain dates are shown as they are.
// Day, month and year carry no leading zeros; hours and minutes always two digits (24 h).
namespace date_utils {

// Catalogue names: month 1..12, weekday 1 (Monday) .. 7 (Sunday).
QString monthShort(int month, bool isGerman);
QString monthLong(int month, bool isGerman);
QString weekdayLong(int weekday, bool isGerman);

// "5. Mär" / "5. Mar".
QString formatDateLabel(const QDate &date, bool isGerman);
// Today, tomorrow or yesterday by local calendar day, else the date label of the local date.
QString formatRelativeDateLabel(const QDateTime &instant, bool isGerman);
// "5.3.2025" of the local date.
QString formatDayMonthYear(const QDateTime &instant);
// "09:05" of the local time.
QString formatTimeHm(const QDateTime &instant);
// Whole minutes: "45 min", "2 h", "1 h 30".
QString formatMinutes(qint64 minutes);
// The receive time of a mail: "14:07" today, "Gestern 14:07" yesterday, else "5.3. 14:07".
QString formatEmailDate(const QDateTime &received, bool isGerman);
// How long ago a calendar was synced: never, just now, minutes, hours, else "5.3. 14:07".
QString formatLastSync(const std::optional<QDateTime> &lastSync, bool isGerman);

// ISO 8601 week number (1..53) of the date.
int isoWeekNumber(const QDate &date);
// Whether both carry the same year, month and day fields (no zone conversion).
bool isSameDay(const QDateTime &a, const QDateTime &b);

// The weekday numbers 1..7, ascending, whose exact decimal text ("1".."7") is in the stored
// list; none when the list is absent or names no weekday.
std::optional<QList<int>> parseWorkDays(const std::optional<QStringList> &stored);

} // namespace date_utils
