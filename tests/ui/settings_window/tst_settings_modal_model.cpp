// The settings window's rules: which section a key shows, the card's size in a window, the
// sidebar's rows with their heading and badges, and the accent.
#include "settings_window/settings_modal_model.h"
#include "test_registry.h"

#include <QTest>

// Puts settings_modal_model through data tables, with no widget shown. A slot ending in _data
// fills the rows, and the slot of the same name fetches them by column name and compares them with
// the model's answer. The sidebar test flattens the entries into short strings first, so that
// order, heading and badges are settled by a single list comparison. The accent test has no table
// and compares directly. The facts struct is declared as a metatype because a QTest column carries
// its values as QVariant-like typed data.
Q_DECLARE_METATYPE(SettingsSidebarFacts)

class TestSettingsModalModel : public QObject
{
    Q_OBJECT

private slots:
    void keysChooseTheirSection_data();
    void keysChooseTheirSection();
    void cardSize_data();
    void cardSize();
    void sidebarRows_data();
    void sidebarRows();
    void accentFollowsThePreset();
};

void TestSettingsModalModel::keysChooseTheirSection_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    // A known key must come back unchanged, so it serves as row name, input and expected value at
    // once.
    for (const char *known : {"general", "features", "design", "workspaces", "projects", "account",
                              "email", "calendars"})
        QTest::newRow(known) << known << known;
    QTest::newRow("empty") << ""
                           << "account";
    QTest::newRow("unknown") << "x"
                             << "account";
    // The match is exact: "General" is as unknown as "x" and falls back to the account section.
    QTest::newRow("case matters") << "General"
                                  << "account";
}

void TestSettingsModalModel::keysChooseTheirSection()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QCOMPARE(settings_modal_model::contentKeyFor(key), shown);
}

void TestSettingsModalModel::cardSize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("card");
    // Here the upper limit shows: the window has room for more, but the card stops at 860 by 720.
    QTest::newRow("large") << QSize(1200, 900) << QSize(860, 720);
    // Under that limit the card stays 32 pixels smaller than the window each way: 700 - 32 = 668
    // and 600 - 32 = 568.
    QTest::newRow("medium") << QSize(700, 600) << QSize(668, 568);
    QTest::newRow("small fills the window") << QSize(600, 450) << QSize(600, 450);
    // At 660 by 500 the card still fills the window. One pixel more each way brings the margin in,
    // so the card gets smaller as the window grows: 661 - 32 = 629 and 501 - 32 = 469.
    QTest::newRow("at the thresholds") << QSize(660, 500) << QSize(660, 500);
    QTest::newRow("just above") << QSize(661, 501) << QSize(629, 469);
}

void TestSettingsModalModel::cardSize()
{
    QFETCH(QSize, window);
    QFETCH(QSize, card);
    QCOMPARE(settings_modal_model::cardSize(window), card);
}

void TestSettingsModalModel::sidebarRows_data()
{
    QTest::addColumn<SettingsSidebarFacts>("facts");
    QTest::addColumn<QStringList>("rows");
    // A row is its key (the heading "#") with its badge after a colon.
    const QString fixed = QStringLiteral("general,features,design,workspaces,projects,account");
    QTest::newRow("new user") << SettingsSidebarFacts{}
                              << (fixed + ",#,email,calendars").split(u',');
    QTest::newRow("e-mail off keeps the heading and calendars")
        << SettingsSidebarFacts{.enableEmail = false} << (fixed + ",#,calendars").split(u',');
    QTest::newRow("calendar off") << SettingsSidebarFacts{.enableCalendar = false}
                                  << (fixed + ",#,email").split(u',');
    QTest::newRow("both off: no heading")
        << SettingsSidebarFacts{.enableEmail = false, .enableCalendar = false} << fixed.split(u',');
    // The e-mail badge counts the Microsoft 365 connection as one more account: 2 + 1 = 3.
    QTest::newRow("badges")
        << SettingsSidebarFacts{.projectCount = 3,
                                .emailAccountCount = 2,
                                .hasM365Connection = true,
                                .connectedCalendarCount = 4}
        << QStringLiteral("general,features,design,workspaces,projects:3,account,#,email:3,"
                          "calendars:4")
               .split(u',');
    QTest::newRow("Microsoft 365 alone") << SettingsSidebarFacts{.hasM365Connection = true}
                                         << (fixed + ",#,email:1,calendars").split(u',');
}

void TestSettingsModalModel::sidebarRows()
{
    QFETCH(SettingsSidebarFacts, facts);
    QFETCH(QStringList, rows);
    QStringList shown;
    for (const SettingsSidebarEntry &entry : settings_modal_model::sidebarEntries(facts)) {
        QString row = entry.isHeading() ? QStringLiteral("#") : entry.key;
        // A badge that is present but zero would add ":0" and fail the comparison, so a count of
        // nothing has to come as no badge.
        if (entry.badge)
            row += u':' + QString::number(*entry.badge);
        shown << row;
        // Every row has its label; only the heading has no icon.
        QVERIFY(!entry.labelKey.isEmpty());
        QCOMPARE(entry.icon == Icon::None, entry.isHeading());
    }
    QCOMPARE(shown, rows);
}

void TestSettingsModalModel::accentFollowsThePreset()
{
    // With the first flag unset the colour passes through whatever the second flag says. With it
    // set the colour is ignored, and the second flag picks the light or the dark grey.
    QCOMPARE(settings_modal_model::accentFor(0xFF10B981, false, true), QColor(0x10B981));
    QCOMPARE(settings_modal_model::accentFor(0xFF10B981, false, false), QColor(0x10B981));
    QCOMPARE(settings_modal_model::accentFor(0xFF71717A, true, true), QColor(0xE2E8F0));
    QCOMPARE(settings_modal_model::accentFor(0xFF71717A, true, false), QColor(0x1E293B));
}

WEXO_TEST_GUILESS_MAIN(TestSettingsModalModel)
#include "tst_settings_modal_model.moc"
