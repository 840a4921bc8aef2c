/*
 * Checks the default settings, then feeds preference rows and account metadata as JSON through
 * PreferenceRowApplier::apply and compares the settings, profile, folders and titles that come
 * out. The start settings passed to apply matter as much as the row: in these cases null or a
 * wrong type leaves the start value, while a glow colour the row lacks is cleared. Field values
 * are read back through setting_table, which also writes the local mirror and builds the column
 * object tested last. Each test makes its own input, so none relies on another having run.
 */
#include "preferences/preferences.h"
#include "settings/user_table/preference_row_applier.h"
#include "settings/user_table/setting_table.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

class TestPreferenceRowApplier : public QObject
{
    Q_OBJECT

private:
    // Start settings with all three glow colours set. The defaults leave glowColor1 unset, so
    // starting from them could not show whether a colour was cleared or had never been there.
    static UserSettings glowing()
    {
        UserSettings values = UserSettings::defaults();
        values.glowColor1 = 0xFF112233;
        values.glowColor2 = 0xFF445566;
        values.glowColor3 = 0xFF778899;
        return values;
    }

private slots:
    void defaultsFollowTheTable()
    {
        const UserSettings values = UserSettings::defaults();
        QCOMPARE(values.language, QStringLiteral("de"));
        QCOMPARE(values.themePreset, QStringLiteral("ocean"));
        // The cast gives both sides of QCOMPARE the same type, which its template needs.
        QCOMPARE(values.primaryColor, QRgb(0xFF0284C7));
        QCOMPARE(values.fontFamily, QStringLiteral("Inter"));
        QCOMPARE(values.uiScale, 1.0);
        QCOMPARE(values.glowStopsCount, 1);
        QVERIFY(!values.glowColor1);
        QVERIFY(values.enableCalendar && values.enableEmail && values.enableNotesStudio);
        // Agrees with the two hours below: 8 to 18 is 10 hours, or 600 minutes.
        QCOMPARE(values.workDayMinutes, 600);
        QCOMPARE(values.userWorkStartHour, 8);
        QCOMPARE(values.userWorkEndHour, 18);
        QVERIFY(values.emailTaskReminders && !values.emailOverdueDigest);
        QCOMPARE(values.emailNotifyHour, 7);
    }

    // Qt Test pairs this slot with columnsAreReadAndClamped by its name and runs that test once
    // for each row. A row names a JSON column, the value sent in it, the settings field it lands
    // in and the value read back from there.
    void columnsAreReadAndClamped_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("expected");
        // Takes the values as QJsonValue so that numbers, texts, booleans, null and undefined all
        // fit the same two table columns.
        auto row = [](const char *name, const char *column, QJsonValue value, const char *field,
                      QJsonValue expected) {
            QTest::newRow(name) << QString::fromLatin1(column) << value
                                << QString::fromLatin1(field) << expected;
        };
        row("ui scale above", "ui_scale", 3, "uiScale", 1.4);
        row("ui scale below", "ui_scale", 0.5, "uiScale", 0.8);
        // The end hour has 1 as its lowest value, while the start hour below stops at 23, which
        // leaves room for at least one hour between the two limits.
        row("work end 0", "work_end_hour", 0, "userWorkEndHour", 1);
        // Out of range and fractional at once: 30.7 ends at the upper limit 23.
        row("work start 30", "work_start_hour", 30.7, "userWorkStartHour", 23);
        // Fractions are cut off, not rounded: 2.9 gives 2, and 480.6 minutes further down give
        // 480.
        row("glow count whole part", "glow_stops_count", 2.9, "glowStopsCount", 2);
        row("glow count above", "glow_stops_count", 9, "glowStopsCount", 3);
        row("notify hour", "email_notify_hour", -4, "emailNotifyHour", 0);
        row("minutes whole part", "work_day_minutes", 480.6, "workDayMinutes", 480);
        // 4294198070 is 0xFFF44336. An opaque colour lies above the largest signed 32-bit number,
        // 2147483647, so it must not pass through an int on its way.
        row("primary colour", "primary_color", 4294198070.0, "primaryColor", 4294198070.0);
        row("dark", "is_dark", true, "isDark", true);
        row("preset", "theme_preset", "grayscale", "themePreset", "grayscale");
        // Null leaves an ordinary setting at its start value; for a glow colour, further down,
        // null means that there is no colour.
        row("null keeps", "bg_style", QJsonValue::Null, "bgStyle", "default");
        row("wrong type keeps", "enable_email", "yes", "enableEmail", true);
        row("glow set", "glow_c2", 4278255360.0, "glowColor2", 4278255360.0);
        row("glow null clears", "glow_c1", QJsonValue::Null, "glowColor1", QJsonValue::Null);
        row("glow absent clears", "glow_c3", QJsonValue::Undefined, "glowColor3", QJsonValue::Null);
    }

    void columnsAreReadAndClamped()
    {
        QFETCH(QString, column);
        QFETCH(QJsonValue, value);
        QFETCH(QString, field);
        QFETCH(QJsonValue, expected);
        // All three glow columns are filled so that a case about one of them leaves the other two
        // present. The case's own value then replaces its entry.
        QJsonObject row{{"glow_c1", 1}, {"glow_c2", 2}, {"glow_c3", 3}};
        row.remove(column);
        // Inserting an undefined value into a QJsonObject removes the key, so the "glow absent"
        // case really sends a row without glow_c3.
        row.insert(column, value);
        const PreferenceRowOutcome outcome = PreferenceRowApplier::apply(row, {}, glowing(), false);
        const setting_table::Setting *setting = setting_table::byName(field);
        // Stops the test on a misspelt field name before the pointer is dereferenced below.
        QVERIFY(setting);
        // Compares in the form the column has, so one line serves numbers, texts, booleans and
        // cleared colours, which read back as null.
        QCOMPARE(setting_table::columnValue(outcome.settings, *setting), expected);
    }

    // With no row, the name and the avatar still come from the metadata but the settings stay as
    // passed in. The metadata says "en" here, yet the language remains the "de" of the defaults.
    void withoutRowOnlyTheProfileFollowsTheMetadata()
    {
        const QJsonObject metadata{{"name", "Ada"}, {"avatar_path", "u/a.png"}, {"language", "en"}};
        const PreferenceRowOutcome outcome =
            PreferenceRowApplier::apply(std::nullopt, metadata, glowing(), true);
        QCOMPARE(outcome.displayName, std::optional<QString>("Ada"));
        QCOMPARE(outcome.avatarPath, std::optional<QString>("u/a.png"));
        QCOMPARE(outcome.settings, glowing()); // glow colours stay without a row
        // The metadata already holds a language, so there is nothing to store.
        QVERIFY(!outcome.languageToStore);
    }

    // An empty row is still a row: its missing profile columns fall back to the metadata, where
    // full_name serves when there is no name. Once the row has display_name and avatar_path, they
    // win.
    void profileFallbacks()
    {
        const QJsonObject metadata{{"full_name", "Ada Lovelace"}, {"avatar_path", "meta.png"}};
        PreferenceRowOutcome outcome =
            PreferenceRowApplier::apply(QJsonObject{}, metadata, glowing(), false);
        QCOMPARE(outcome.displayName, std::optional<QString>("Ada Lovelace"));
        QCOMPARE(outcome.avatarPath, std::optional<QString>("meta.png"));
        outcome = PreferenceRowApplier::apply(
            QJsonObject{{"display_name", "Row"}, {"avatar_path", "row.png"}}, metadata, glowing(),
            false);
        QCOMPARE(outcome.displayName, std::optional<QString>("Row"));
        QCOMPARE(outcome.avatarPath, std::optional<QString>("row.png"));
    }

    // Columns are the row, the sign-up language in the metadata, the language in force afterwards
    // and the one to store. An empty text stands for no sign-up language in the second column and
    // for nothing to store in the last. A row without onboarding_demo_seeded counts as a new
    // account.
    void signUpLanguage_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("signUp");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("stored");
        QTest::newRow("new account takes the sign-up language")
            << QJsonObject{{"language", "de"}} << "en"
            << "en"
            << "en";
        QTest::newRow("new account, row agrees: nothing to store")
            << QJsonObject{{"language", "en"}} << "en"
            << "en"
            << "";
        QTest::newRow("seeded account: the row wins")
            << QJsonObject{{"language", "de"}, {"onboarding_demo_seeded", true}} << "en"
            << "de"
            << "";
        QTest::newRow("no sign-up language: the row") << QJsonObject{{"language", "en"}} << ""
                                                      << "en"
                                                      << "";
        QTest::newRow("unknown sign-up language is ignored")
            << QJsonObject{{"language", "en"}} << "fr"
            << "en"
            << "";
        // The program's language (German by default) is recorded with such an account.
        QTest::newRow("no language anywhere: the program's is stored")
            << QJsonObject{{"onboarding_demo_seeded", true}} << ""
            << "de"
            << "de";
        QTest::newRow("seeded, sign-up language only: the server has that one")
            << QJsonObject{{"onboarding_demo_seeded", true}} << "en"
            << "de"
            << "";
    }

    // Without a row the program's language is stored only if the metadata has none, and an empty
    // text counts as none. The start language is "en", not the default "de", to show that the
    // value comes from the settings passed in.
    void withoutRowAnAccountWithoutLanguageGetsTheProgramsOne()
    {
        UserSettings english = UserSettings::defaults();
        english.language = QStringLiteral("en");
        PreferenceRowOutcome outcome =
            PreferenceRowApplier::apply(std::nullopt, {{"language", ""}}, english, true);
        QCOMPARE(outcome.languageToStore, std::optional<QString>("en"));
        QCOMPARE(outcome.settings, english);
        // The account's "de" differs from the program's "en", but a language that is already there
        // is not overwritten.
        outcome = PreferenceRowApplier::apply(std::nullopt, {{"language", "de"}}, english, true);
        QVERIFY(!outcome.languageToStore);
    }

    void signUpLanguage()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, signUp);
        QFETCH(QString, language);
        QFETCH(QString, stored);
        QJsonObject metadata;
        // Leaves the key out altogether, instead of inserting an empty text, for the cases without
        // a sign-up language.
        if (!signUp.isEmpty())
            metadata.insert("language", signUp);
        const PreferenceRowOutcome outcome =
            PreferenceRowApplier::apply(row, metadata, UserSettings::defaults(), false);
        QCOMPARE(outcome.settings.language, language);
        // Turns "nothing to store" into the empty text that the table uses for it.
        QCOMPARE(outcome.languageToStore.value_or(QString()), stored);
    }

    // The last argument of apply decides whether note folders are taken: the same row yields them
    // with true and none with false. Numbers among the folders and titles are turned into text, so
    // 7 becomes "7" and 12 becomes "12".
    void foldersOnlyForTheirWorkspaceAndTitles()
    {
        const QJsonObject row{
            {"note_folders", QJsonArray{"General Notes", "Ideas", 7}},
            {"group_titles", QJsonObject{{"group-security", "Sicherheit"}, {"g2", 12}}}};
        PreferenceRowOutcome outcome =
            PreferenceRowApplier::apply(row, {}, UserSettings::defaults(), true);
        QCOMPARE(outcome.noteFolders, std::optional<QStringList>({"General Notes", "Ideas", "7"}));
        QCOMPARE(outcome.groupTitles.size(), 2);
        // QJsonObject iterates in key order, so "g2" comes before "group-security" although it was
        // written second.
        QCOMPARE(outcome.groupTitles.at(1),
                 (QPair<QString, QString>("group-security", "Sicherheit")));
        QCOMPARE(outcome.groupTitles.at(0), (QPair<QString, QString>("g2", "12")));
        outcome = PreferenceRowApplier::apply(row, {}, UserSettings::defaults(), false);
        QVERIFY(!outcome.noteFolders);
        // An empty list leaves the folders unset even with true; it does not produce an empty
        // folder list.
        outcome = PreferenceRowApplier::apply(QJsonObject{{"note_folders", QJsonArray{}}}, {},
                                              UserSettings::defaults(), true);
        QVERIFY(!outcome.noteFolders);
    }

    // Writes one set of settings in both forms. The local mirror leaves out unset colours and some
    // settings, whereas the column object has an entry for every setting in the table.
    void mirrorAndColumns()
    {
        // Declared before prefs so that it is destroyed after it; the directory goes away together
        // with the ini file.
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("p.ini"));
        // A leftover from an earlier colour. glowColor2 is unset in the values, so writing the
        // mirror must remove this key and not merely skip it.
        prefs.setInt("theme_glow_c2", 5);
        UserSettings values = UserSettings::defaults();
        values.glowColor1 = 0xFF00FF00;
        values.uiScale = 1.2;
        setting_table::writeLocalMirror(values, prefs);
        // Read as 64 bits because 0xFF00FF00 does not fit a signed 32-bit int.
        QCOMPARE(prefs.getInt64("theme_glow_c1"), std::optional<qint64>(0xFF00FF00));
        QVERIFY(!prefs.containsKey("theme_glow_c2"));
        QCOMPARE(prefs.getDouble("theme_ui_scale"), std::optional<double>(1.2));
        QCOMPARE(prefs.getInt64("theme_primary_color"), std::optional<qint64>(0xFF0284C7));
        QVERIFY(!prefs.containsKey("app_language")); // kept by its own write
        QVERIFY(!prefs.containsKey("email_notify_hour"));
        const QJsonObject columns = setting_table::columns(values);
        // An unset colour is sent as an explicit null; value() would return undefined if the key
        // were absent, and the comparison would fail.
        QCOMPARE(columns.value("glow_c2"), QJsonValue(QJsonValue::Null));
        QCOMPARE(columns.value("language"), QJsonValue("de"));
        QCOMPARE(columns.value("email_notify_hour"), QJsonValue(7));
        QCOMPARE(columns.size(), int(setting_table::settings().size()));
    }
};

WEXO_TEST_GUILESS_MAIN(TestPreferenceRowApplier)
#include "tst_preference_row_applier.moc"
