#pragma once

#include "material_localizations.h"

// The German texts and date formats of the standard controls. Its own name tables are used
// rather than QLocale's German ones, whose short month names differ ("März", "Sept." here).
class GermanMaterialLocalizations : public MaterialLocalizations
{
public:
    int firstDayOfWeekIndex() const override;
    QStringList narrowWeekdays() const override;

    // 05.01.2026: day and month padded to two digits, the year as a plain number.
    QString formatCompactDate(QDate date) const override;
    // Mo., 5. Jan.
    QString formatMediumDate(QDate date) const override;
    // Januar 2026
    QString formatMonthYear(QDate date) const override;
    // Montag, 5. Januar 2026
    QString formatFullDate(QDate date) const override;
    // Day, month and year separated by "."; unpadded parts are fine, the year is taken as
    // written (no century is added), and a day beyond the end of its month is refused.
    std::optional<QDate> parseCompactDate(const QString &text) const override;

    QString dateHelpText() const override;
    QString dateInputLabel() const override;
    QString invalidDateFormatLabel() const override;
    QString dateOutOfRangeLabel() const override;
    QString datePickerHelpText() const override;
    QString selectYearSemanticsLabel() const override;
    QString inputDateModeButtonLabel() const override;
    QString calendarModeButtonLabel() const override;
    QString cancelButtonLabel() const override;
    QString backButtonTooltip() const override;
    QString modalBarrierDismissLabel() const override;
    QString deleteButtonTooltip() const override;
    QString cutButtonLabel() const override;
    QString copyButtonLabel() const override;
    QString pasteButtonLabel() const override;
    QString selectAllButtonLabel() const override;
};
