/*
 * Supplies the English wording and US date forms that hold wherever a language class overrides
 * nothing. The formatting methods feed QDate's 1-based weekday and month numbers to englishName()
 * and join the names with plain numbers. Reading uses two helpers open to derived classes:
 * _threeNumbers() splits the text into integers without knowing their meaning, parseCompactDate()
 * names them by position, and _existingDate() lets through real calendar days only. No method
 * keeps state.
 */
#include "material_localizations.h"

#include <iterator>

namespace {

// Monday first, to match QDate::dayOfWeek(), which gives 1 for Monday and 7 for Sunday.
const char *const kShortWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kLongWeekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
const char *const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// The result only points into the static tables; joining it to a QString copies the characters.
// QLatin1String reads one byte per character, so entries must stay ASCII: a UTF-8 "ä" would come
// out as two characters.
QLatin1String englishName(const char *const *table, std::size_t size, int number)
{
    // An invalid QDate gives 0 for weekday and month, which ends here as an empty name.
    if (number < 1 || std::size_t(number) > size)
        return {};
    return QLatin1String(table[number - 1]);
}

} // namespace

int MaterialLocalizations::firstDayOfWeekIndex() const
{
    return 0;
}

QStringList MaterialLocalizations::narrowWeekdays() const
{
    // S and T each occur twice, so a day is known by its position, not its letter.
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
            QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S")};
}

QString MaterialLocalizations::formatCompactDate(QDate date) const
{
    // 5 January 2026 gives "01/05/2026", and year 812 is written "0812"; padding never cuts a
    // longer year.
    return _two(date.month()) + QLatin1Char('/') + _two(date.day()) + QLatin1Char('/') +
           QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

QString MaterialLocalizations::formatMediumDate(QDate date) const
{
    return englishName(kShortWeekdays, std::size(kShortWeekdays), date.dayOfWeek()) +
           QStringLiteral(", ") + englishName(kShortMonths, std::size(kShortMonths), date.month()) +
           QLatin1Char(' ') + QString::number(date.day());
}

QString MaterialLocalizations::formatMonthYear(QDate date) const
{
    return englishName(kLongMonths, std::size(kLongMonths), date.month()) + QLatin1Char(' ') +
           QString::number(date.year());
}

QString MaterialLocalizations::formatFullDate(QDate date) const
{
    return englishName(kLongWeekdays, std::size(kLongWeekdays), date.dayOfWeek()) +
           QStringLiteral(", ") + englishName(kLongMonths, std::size(kLongMonths), date.month()) +
           QLatin1Char(' ') + QString::number(date.day()) + QStringLiteral(", ") +
           QString::number(date.year());
}

std::optional<QDate> MaterialLocalizations::parseCompactDate(const QString &text) const
{
    const auto parts = _threeNumbers(text, QLatin1Char('/'));
    if (!parts)
        return std::nullopt;
    // Month first, the US order: "1/5/2026" is 5 January.
    const auto [month, day, year] = *parts;
    // QDate accepts negative years as years before the common era, so _existingDate() alone would
    // let "1/5/-5" through.
    if (year < 1)
        return std::nullopt;
    return _existingDate(year, month, day);
}

QString MaterialLocalizations::dateHelpText() const
{
    return QStringLiteral("mm/dd/yyyy");
}

QString MaterialLocalizations::dateInputLabel() const
{
    return QStringLiteral("Enter Date");
}

QString MaterialLocalizations::invalidDateFormatLabel() const
{
    return QStringLiteral("Invalid format.");
}

QString MaterialLocalizations::dateOutOfRangeLabel() const
{
    return QStringLiteral("Out of range.");
}

QString MaterialLocalizations::datePickerHelpText() const
{
    return QStringLiteral("Select date");
}

QString MaterialLocalizations::selectYearSemanticsLabel() const
{
    return QStringLiteral("Select year");
}

QString MaterialLocalizations::inputDateModeButtonLabel() const
{
    return QStringLiteral("Switch to input");
}

QString MaterialLocalizations::calendarModeButtonLabel() const
{
    return QStringLiteral("Switch to calendar");
}

QString MaterialLocalizations::cancelButtonLabel() const
{
    return QStringLiteral("Cancel");
}

QString MaterialLocalizations::okButtonLabel() const
{
    return QStringLiteral("OK");
}

QString MaterialLocalizations::backButtonTooltip() const
{
    return QStringLiteral("Back");
}

QString MaterialLocalizations::modalBarrierDismissLabel() const
{
    return QStringLiteral("Dismiss");
}

QString MaterialLocalizations::deleteButtonTooltip() const
{
    return QStringLiteral("Delete");
}

QString MaterialLocalizations::cutButtonLabel() const
{
    return QStringLiteral("Cut");
}

QString MaterialLocalizations::copyButtonLabel() const
{
    return QStringLiteral("Copy");
}

QString MaterialLocalizations::pasteButtonLabel() const
{
    return QStringLiteral("Paste");
}

QString MaterialLocalizations::selectAllButtonLabel() const
{
    return QStringLiteral("Select all");
}

QString MaterialLocalizations::_two(int value)
{
    // 5 becomes "05"; a value of two or more characters stays whole.
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

std::optional<std::array<int, 3>> MaterialLocalizations::_threeNumbers(const QString &text,
                                                                       QChar separator)
{
    // Empty parts are kept, so "1//2026" has three parts and fails at the middle one, while a
    // trailing separator makes a fourth part and fails the count.
    const QStringList parts = text.split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    std::array<int, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // A minus sign is accepted and a number beyond int clears ok; ranges are left to the
        // callers.
        numbers[i] = parts.at(i).toInt(&ok, 10);
        // Qt's conversion stops at a NUL and still reports success.
        if (!ok || parts.at(i).contains(QChar(0)))
            return std::nullopt;
    }
    return numbers;
}

std::optional<QDate> MaterialLocalizations::_existingDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    // QDate reports an impossible date through isValid(), not by an exception; this test keeps
    // invalid dates from reaching the callers.
    if (!date.isValid())
        return std::nullopt;
    return date;
}
