#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Texts and date formats of the standard controls (date pickers, the date input field, the
// text-field context menu, back buttons, modal barriers), in the toolkit's default English form
// (US month/day/year dates, week starting on Sunday). A language overrides what differs.
// The application's own texts come from AppTranslations, not from here.
class MaterialLocalizations
{
public:
    virtual ~MaterialLocalizations() = default;

    // Index of the first weekday in calendars: 0 is Sunday, 1 is Monday.
    virtual int firstDayOfWeekIndex() const;
    // One letter per weekday, Sunday first.
    virtual QStringList narrowWeekdays() const;

    virtual QString formatCompactDate(QDate date) const;
    virtual QString formatMediumDate(QDate date) const;
    virtual QString formatMonthYear(QDate date) const;
    virtual QString formatFullDate(QDate date) const;
    // The date input field's reader; none for every unreadable text.
    virtual std::optional<QDate> parseCompactDate(const QString &text) const;

    virtual QString dateHelpText() const;
    virtual QString dateInputLabel() const;
    virtual QString invalidDateFormatLabel() const;
    virtual QString dateOutOfRangeLabel() const;
    virtual QString datePickerHelpText() const;
    virtual QString selectYearSemanticsLabel() const;
    virtual QString inputDateModeButtonLabel() const;
    virtual QString calendarModeButtonLabel() const;
    virtual QString cancelButtonLabel() const;
    virtual QString okButtonLabel() const;
    virtual QString backButtonTooltip() const;
    virtual QString modalBarrierDismissLabel() const;
    virtual QString deleteButtonTooltip() const;
    virtual QString cutButtonLabel() const;
    virtual QString copyButtonLabel() const;
    virtual QString pasteButtonLabel() const;
    virtual QString selectAllButtonLabel() const;

protected:
    // Decimal text padded on the left with "0" to at least two characters.
    static QString _two(int value);
    // The three whole decimal numbers of a text split at the separator, in written order; none
    // unless there are exactly three parts and each is a number.
    static std::optional<std::array<int, 3>> _threeNumbers(const QString &text, QChar separator);
    // The calendar date, or none when it does not exist: QDate refuses a month outside 1 to 12,
    // a day below 1 or past the end of its month (rather than rolling it over), and year 0.
    static std::optional<QDate> _existingDate(int year, int month, int day);
};
