/*
 * Writes and reads dates the German way and supplies the German wording of the standard controls.
 * The formatting methods take QDate's 1-based weekday and month numbers, look the names up through
 * germanName() and add the numbers and punctuation around them. Parsing leans on the base class:
 * _threeNumbers() splits the text, parseCompactDate() gives the numbers their meaning and
 * _existingDate() checks the day. Nothing is kept between calls.
 */
#include "german_material_localizations.h"

#include <iterator>

namespace {

// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday;
// narrowWeekdays() starts with Sunday instead.
const char16_t *const kGermanShortWeekdays[] = {u"Mo.", u"Di.", u"Mi.", u"Do.",
                                                u"Fr.", u"Sa.", u"So."};
const char16_t *const kGermanLongWeekdays[] = {u"Montag",  u"Dienstag", u"Mittwoch", u"Donnerstag",
                                               u"Freitag", u"Samstag",  u"Sonntag"};
// The full stop belongs to the entry, since Mai, Juni and Juli are not shortened and take none;
// formatMediumDate() therefore adds nothing after the month.
const char16_t *const kGermanShortMonths[] = {u"Jan.",  u"Feb.", u"März", u"Apr.",
                                              u"Mai",   u"Juni", u"Juli", u"Aug.",
                                              u"Sept.", u"Okt.", u"Nov.", u"Dez."};
const char16_t *const kGermanLongMonths[] = {u"Januar",    u"Februar", u"März",     u"April",
                                             u"Mai",       u"Juni",    u"Juli",     u"August",
                                             u"September", u"Oktober", u"November", u"Dezember"};

// An index outside the table (an invalid QDate gives 0) yields an empty name.
QString germanName(const char16_t *const *table, std::size_t size, int number)
{
    // The first test matters for 0, which would pass the second one and read table[-1].
    if (number < 1 || std::size_t(number) > size)
        return {};
    return QString::fromUtf16(table[number - 1]);
}

} // namespace

int GermanMaterialLocalizations::firstDayOfWeekIndex() const
{
    return 1;
}

QStringList GermanMaterialLocalizations::narrowWeekdays() const
{
    // Sunday first, so a QDate weekday finds its letter at dayOfWeek() % 7: Sunday, 7, at entry 0
    // and Monday at entry 1, the value firstDayOfWeekIndex() returns.
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("M"),
            QStringLiteral("D"), QStringLiteral("F"), QStringLiteral("S")};
}

QString GermanMaterialLocalizations::formatCompactDate(QDate date) const
{
    // The year is not padded, unlike in the base class: year 812 ends in "812", not "0812".
    return _two(date.day()) + QLatin1Char('.') + _two(date.month()) + QLatin1Char('.') +
           QString::number(date.year());
}

QString GermanMaterialLocalizations::formatMediumDate(QDate date) const
{
    return germanName(kGermanShortWeekdays, std::size(kGermanShortWeekdays), date.dayOfWeek()) +
           QStringLiteral(", ") + QString::number(date.day()) + QStringLiteral(". ") +
           germanName(kGermanShortMonths, std::size(kGermanShortMonths), date.month());
}

QString GermanMaterialLocalizations::formatMonthYear(QDate date) const
{
    return germanName(kGermanLongMonths, std::size(kGermanLongMonths), date.month()) +
           QLatin1Char(' ') + QString::number(date.year());
}

QString GermanMaterialLocalizations::formatFullDate(QDate date) const
{
    // For 5 March 2026, weekday 4 takes entry 3, "Donnerstag", and month 3 takes entry 2, "März",
    // giving "Donnerstag, 5. März 2026".
    return germanName(kGermanLongWeekdays, std::size(kGermanLongWeekdays), date.dayOfWeek()) +
           QStringLiteral(", ") + QString::number(date.day()) + QStringLiteral(". ") +
           germanName(kGermanLongMonths, std::size(kGermanLongMonths), date.month()) +
           QLatin1Char(' ') + QString::number(date.year());
}

std::optional<QDate> GermanMaterialLocalizations::parseCompactDate(const QString &text) const
{
    const auto parts = _threeNumbers(text, QLatin1Char('.'));
    if (!parts)
        return std::nullopt;
    // Day first, as German dates are written. All three are int, so swapped names would still
    // compile and turn "5.1.2026" into 1 May.
    const auto [day, month, year] = *parts;
    return _existingDate(year, month, day);
}

QString GermanMaterialLocalizations::dateHelpText() const
{
    // Shows the order and separator parseCompactDate() expects, so the two must change together.
    return QStringLiteral("tt.mm.jjjj");
}

QString GermanMaterialLocalizations::dateInputLabel() const
{
    return QStringLiteral("Datum eingeben");
}

QString GermanMaterialLocalizations::invalidDateFormatLabel() const
{
    return QStringLiteral("Ungültiges Format.");
}

QString GermanMaterialLocalizations::dateOutOfRangeLabel() const
{
    return QStringLiteral("Außerhalb des Zeitraums.");
}

QString GermanMaterialLocalizations::datePickerHelpText() const
{
    return QStringLiteral("Datum auswählen");
}

QString GermanMaterialLocalizations::selectYearSemanticsLabel() const
{
    return QStringLiteral("Jahr auswählen");
}

QString GermanMaterialLocalizations::inputDateModeButtonLabel() const
{
    return QStringLiteral("Zur Eingabe wechseln");
}

QString GermanMaterialLocalizations::calendarModeButtonLabel() const
{
    return QStringLiteral("Zum Kalender wechseln");
}

QString GermanMaterialLocalizations::cancelButtonLabel() const
{
    // okButtonLabel() has no override in this class, so its "OK" comes from the base class.
    return QStringLiteral("Abbrechen");
}

QString GermanMaterialLocalizations::backButtonTooltip() const
{
    return QStringLiteral("Zurück");
}

QString GermanMaterialLocalizations::modalBarrierDismissLabel() const
{
    return QStringLiteral("Schließen");
}

QString GermanMaterialLocalizations::deleteButtonTooltip() const
{
    return QStringLiteral("Löschen");
}

QString GermanMaterialLocalizations::cutButtonLabel() const
{
    return QStringLiteral("Ausschneiden");
}

QString GermanMaterialLocalizations::copyButtonLabel() const
{
    return QStringLiteral("Kopieren");
}

QString GermanMaterialLocalizations::pasteButtonLabel() const
{
    return QStringLiteral("Einfügen");
}

QString GermanMaterialLocalizations::selectAllButtonLabel() const
{
    return QStringLiteral("Alle auswählen");
}
