/*
 * Checks date formats, date parsing and dialog labels in German and English, and the delegate that
 * picks between the two. The German object is a constant member shared by the tests, while the
 * English set is reached through AppMaterialLocalizationsDelegate::load. German formatting and
 * parsing are first compared with fixed texts and then run against each other for a whole year.
 * Expected strings are exact, down to points and blanks.
 */
#include "app_material_localizations_delegate.h"
#include "german_material_localizations.h"
#include "test_registry.h"

#include <QTest>

using DateOrNone = std::optional<QDate>;
// Registers the optional date as a meta type so that it can be a test column; an empty optional
// stands for a rejected text.
Q_DECLARE_METATYPE(DateOrNone)

using Label = QString (MaterialLocalizations::*)() const;
// Points to a label method without arguments. As a test column it lets one test body call each
// label method listed in the table.
Q_DECLARE_METATYPE(Label)

class TestMaterialLocalizations : public QObject
{
    Q_OBJECT

    const GermanMaterialLocalizations german;

private slots:
    // Compact pads day and month to two digits ("05.01.2026"), whereas medium and full leave the
    // day unpadded ("5. Januar"). Medium also omits the year.
    void germanFormats_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QString>("monthYear");
        QTest::addColumn<QString>("full");

        QTest::newRow("monday 5 january") << QDate(2026, 1, 5) << "05.01.2026"
                                          << "Mo., 5. Jan."
                                          << "Januar 2026"
                                          << "Montag, 5. Januar 2026";
        QTest::newRow("march has no point") << QDate(2026, 3, 1) << "01.03.2026"
                                            << "So., 1. März"
                                            << "März 2026"
                                            << "Sonntag, 1. März 2026";
        QTest::newRow("september short form") << QDate(2026, 9, 10) << "10.09.2026"
                                              << "Do., 10. Sept."
                                              << "September 2026"
                                              << "Donnerstag, 10. September 2026";
        QTest::newRow("two-digit day and month") << QDate(2025, 12, 31) << "31.12.2025"
                                                 << "Mi., 31. Dez."
                                                 << "Dezember 2025"
                                                 << "Mittwoch, 31. Dezember 2025";
        // Padding applies to day and month only: the year 999 keeps its three digits, where a yyyy
        // pattern would print 0999.
        QTest::newRow("year below 1000 unpadded") << QDate(999, 6, 7) << "07.06.999"
                                                  << "Fr., 7. Juni"
                                                  << "Juni 999"
                                                  << "Freitag, 7. Juni 999";
    }
    void germanFormats()
    {
        QFETCH(QDate, date);
        QFETCH(QString, compact);
        QFETCH(QString, medium);
        QFETCH(QString, monthYear);
        QFETCH(QString, full);
        QCOMPARE(german.formatCompactDate(date), compact);
        QCOMPARE(german.formatMediumDate(date), medium);
        QCOMPARE(german.formatMonthYear(date), monthYear);
        QCOMPARE(german.formatFullDate(date), full);
    }

    void germanShortMonthsAndWeekdays()
    {
        // The table the date fields rely on, not QLocale's (which writes "März" as "Mär.").
        const QStringList months = {"Jan.", "Feb.", "März",  "Apr.", "Mai",  "Juni",
                                    "Juli", "Aug.", "Sept.", "Okt.", "Nov.", "Dez."};
        // Months count from 1 and the list from 0, hence m - 1. The ". " in front is the end of
        // the day number, as in "1. Mai", so the whole month name is compared and not just its
        // tail.
        for (int m = 1; m <= 12; ++m)
            QVERIFY(german.formatMediumDate(QDate(2026, m, 1))
                        .endsWith(QStringLiteral(". ") + months.at(m - 1)));
        const QStringList days = {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."};
        // 5 January 2026 is a Monday, so adding 0 to 6 days walks the list from "Mo." to "So.".
        for (int d = 0; d < 7; ++d)
            QVERIFY(german.formatMediumDate(QDate(2026, 1, 5).addDays(d)).startsWith(days.at(d)));
        // The index counts from Sunday as 0, so 1 is Monday. The narrow names still begin with
        // Sunday, so the index is also the position of the first weekday in that list.
        QCOMPARE(german.firstDayOfWeekIndex(), 1);
        QCOMPARE(german.narrowWeekdays(), QStringList({"S", "M", "D", "M", "D", "F", "S"}));
    }

    void invalidDateHasNoNames()
    {
        // An invalid QDate has weekday and month 0: no table entry, and no crash.
        QVERIFY(!german.formatFullDate(QDate()).contains(QStringLiteral("tag")));
        // The month name is empty but the blank after it stays, so the text starts with that
        // blank.
        QVERIFY(german.formatMonthYear(QDate()).startsWith(QLatin1Char(' ')));
    }

    // The accepted rows are day, month and year joined by points, each a plain number, together
    // naming a real calendar day. Leading zeros are optional. A refused text gives an empty
    // optional, not an invalid QDate.
    void parseCompactDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DateOrNone>("expected");

        QTest::newRow("padded") << "05.01.2026" << DateOrNone(QDate(2026, 1, 5));
        QTest::newRow("unpadded") << "5.1.2026" << DateOrNone(QDate(2026, 1, 5));
        QTest::newRow("day 1 month 1") << "1.1.2026" << DateOrNone(QDate(2026, 1, 1));
        QTest::newRow("29 february leap year") << "29.02.2024" << DateOrNone(QDate(2024, 2, 29));
        // The year is taken literally: 25 means the year 25, not 2025.
        QTest::newRow("two-digit year stays in first century")
            << "1.1.25" << DateOrNone(QDate(25, 1, 1));
        QTest::newRow("31 december") << "31.12.1999" << DateOrNone(QDate(1999, 12, 31));
        QTest::newRow("29 february common year") << "29.02.2025" << DateOrNone();
        QTest::newRow("31 february") << "31.02.2026" << DateOrNone();
        QTest::newRow("31 april") << "31.04.2026" << DateOrNone();
        QTest::newRow("day 0") << "0.1.2026" << DateOrNone();
        QTest::newRow("month 0") << "1.0.2026" << DateOrNone();
        QTest::newRow("month 13") << "1.13.2026" << DateOrNone();
        QTest::newRow("two parts") << "1.1" << DateOrNone();
        // The final point opens a fourth, empty part, so the text is refused although its first
        // three parts form a good date.
        QTest::newRow("four parts, trailing point") << "1.1.2026." << DateOrNone();
        QTest::newRow("non-numeric part") << "a.1.2026" << DateOrNone();
        QTest::newRow("empty part") << "1..2026" << DateOrNone();
        QTest::newRow("slashes") << "01/05/2026" << DateOrNone();
        // The length 10 is passed because fromUtf16 would otherwise stop at the NUL and deliver
        // just "1". The first part is "1", NUL and "x", and must not be read as 1.
        QTest::newRow("NUL inside a number")
            << QString::fromUtf16(u"1\0x.2.2026", 10) << DateOrNone();
        QTest::newRow("empty") << "" << DateOrNone();
        QTest::newRow("none") << QString() << DateOrNone();
    }
    // Presence is compared before values: QCOMPARE leaves the method on a mismatch, so *parsed is
    // reached only when both optionals hold a date.
    void parseCompactDate()
    {
        QFETCH(QString, text);
        QFETCH(DateOrNone, expected);
        const auto parsed = german.parseCompactDate(text);
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*parsed, *expected);
    }

    void roundTrip()
    {
        // 2024 is a leap year, so the loop covers 366 days including 29 February and ends when the
        // next day falls in 2025.
        for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
            QCOMPARE(german.parseCompactDate(german.formatCompactDate(d)), DateOrNone(d));
    }

    void germanLabels_data()
    {
        QTest::addColumn<Label>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << Label(&MaterialLocalizations::dateHelpText) << "tt.mm.jjjj";
        QTest::newRow("input") << Label(&MaterialLocalizations::dateInputLabel) << "Datum eingeben";
        QTest::newRow("invalid") << Label(&MaterialLocalizations::invalidDateFormatLabel)
                                 << "Ungültiges Format.";
        QTest::newRow("out of range")
            << Label(&MaterialLocalizations::dateOutOfRangeLabel) << "Außerhalb des Zeitraums.";
        QTest::newRow("picker help")
            << Label(&MaterialLocalizations::datePickerHelpText) << "Datum auswählen";
        QTest::newRow("select year")
            << Label(&MaterialLocalizations::selectYearSemanticsLabel) << "Jahr auswählen";
        QTest::newRow("input mode")
            << Label(&MaterialLocalizations::inputDateModeButtonLabel) << "Zur Eingabe wechseln";
        QTest::newRow("calendar mode")
            << Label(&MaterialLocalizations::calendarModeButtonLabel) << "Zum Kalender wechseln";
        QTest::newRow("cancel") << Label(&MaterialLocalizations::cancelButtonLabel) << "Abbrechen";
        QTest::newRow("back") << Label(&MaterialLocalizations::backButtonTooltip) << "Zurück";
        QTest::newRow("barrier") << Label(&MaterialLocalizations::modalBarrierDismissLabel)
                                 << "Schließen";
        QTest::newRow("delete") << Label(&MaterialLocalizations::deleteButtonTooltip) << "Löschen";
        QTest::newRow("cut") << Label(&MaterialLocalizations::cutButtonLabel) << "Ausschneiden";
        QTest::newRow("copy") << Label(&MaterialLocalizations::copyButtonLabel) << "Kopieren";
        QTest::newRow("paste") << Label(&MaterialLocalizations::pasteButtonLabel) << "Einfügen";
        QTest::newRow("select all")
            << Label(&MaterialLocalizations::selectAllButtonLabel) << "Alle auswählen";
    }
    // A base class method called on a base reference reaches the German text only through virtual
    // dispatch, so a label that stops being overridden fails its row.
    void germanLabels()
    {
        QFETCH(Label, label);
        QFETCH(QString, expected);
        // Called through the base class, as the date fields will.
        const MaterialLocalizations &l = german;
        // The inner parentheses are needed because a call binds tighter than the .* operator.
        QCOMPARE((l.*label)(), expected);
    }

    // Of these codes only "de" selects German; "fr" and a null string get the English set.
    // AppTranslations goes the other way and answers "fr" in German.
    void delegateChoice_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isGerman");
        QTest::newRow("de") << "de" << true;
        QTest::newRow("en") << "en" << false;
        QTest::newRow("fr") << "fr" << false;
        QTest::newRow("none") << QString() << false;
    }
    void delegateChoice()
    {
        QFETCH(QString, code);
        QFETCH(bool, isGerman);
        const auto &l = AppMaterialLocalizationsDelegate::load(code);
        QCOMPARE(l.dateHelpText(),
                 isGerman ? QStringLiteral("tt.mm.jjjj") : QStringLiteral("mm/dd/yyyy"));
        // Equal addresses show that a repeated call for the same code returns the same object and
        // not a fresh copy.
        QCOMPARE(&l, &AppMaterialLocalizationsDelegate::load(code));
    }

    // The overload for QLocale is tested by the first weekday. British English gives Sunday, index
    // 0, just as the English set does without a region.
    void delegateByLocale()
    {
        const auto &de =
            AppMaterialLocalizationsDelegate::load(QLocale(QLocale::German, QLocale::Germany));
        const auto &en = AppMaterialLocalizationsDelegate::load(
            QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(de.firstDayOfWeekIndex(), 1);
        QCOMPARE(en.firstDayOfWeekIndex(), 0);
    }

    // English puts the month first, so "01/05/2026" is 5 January and not 1 May. Its parser refuses
    // impossible days and points as separators.
    void englishDefault()
    {
        const auto &en = AppMaterialLocalizationsDelegate::load(QStringLiteral("en"));
        const QDate d(2026, 1, 5);
        QCOMPARE(en.formatCompactDate(d), QStringLiteral("01/05/2026"));
        QCOMPARE(en.formatMediumDate(d), QStringLiteral("Mon, Jan 5"));
        QCOMPARE(en.formatFullDate(d), QStringLiteral("Monday, January 5, 2026"));
        QCOMPARE(en.formatMonthYear(d), QStringLiteral("January 2026"));
        QCOMPARE(en.parseCompactDate(QStringLiteral("1/5/2026")), DateOrNone(d));
        QCOMPARE(en.parseCompactDate(QStringLiteral("02/30/2026")), DateOrNone());
        QCOMPARE(en.parseCompactDate(QStringLiteral("05.01.2026")), DateOrNone());
        QCOMPARE(en.cancelButtonLabel(), QStringLiteral("Cancel"));
    }
};

WEXO_TEST_GUILESS_MAIN(TestMaterialLocalizations)
#include "tst_material_localizations.moc"
