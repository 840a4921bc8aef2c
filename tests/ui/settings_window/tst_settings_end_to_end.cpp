// The general settings against the project's own server: the language and the user's default
// hours reach the user's preferences row, while the workspace's hours and work days stay on this
// device.
#include "session/session_store.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_choice_chip.h"
#include "settings_window/settings_general_section.h"
#include "settings_window/settings_work_days_row.h"
#include "settings_window/settings_work_hours_card.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QTest>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;

// One scenario clicks through the real section with the mouse and then reads back two places: the
// preferences row the service returns for the signed-in user, and the device preferences held by
// the fixture. A settle step follows the clicks, so a widget rebuilt by one click is not the
// target of the next. The row is loaded after a last awaited save, because a row asked for earlier
// could still miss a change.
class TestSettingsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void generalSettingsReachTheRowAndTheDevice();
};

void TestSettingsEndToEnd::generalSettingsReachTheRowAndTheDevice()
{
    StateFixture fx;
    // Starting in "de" makes the later click on the last tile a real change: the "en" found in the
    // row cannot be the starting value.
    fx.signUp(QStringLiteral("general-settings"), QStringLiteral("de"));
    AppState &state = fx.makeState();
    QVERIFY(StateFixture::waitLoaded(state));
    // The id is part of the device keys read at the end, so it has to be there before the first
    // click.
    const QString workspaceId = state.workspaces().workspaceId();
    QVERIFY(!workspaceId.isEmpty());

    SettingsGeneralSection section(state.settings(), state.workspaces(), state.capacity());
    section.resize(600, 1200);
    section.show();
    // Flushing delivers the stores' pending changes now, and the deferred deletions then remove
    // widgets that were replaced on the way. Both must happen before the chips are looked up
    // again.
    const auto settle = [&state] {
        state.settings().flushChanges();
        state.workspaces().flushChanges();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QTest::mouseClick(section.languageTiles().last(), Qt::LeftButton);
    settle();
    // The preset at index 1 runs from 9 to 17, which gives the 480 minutes checked below: 8 hours
    // times 60.
    QTest::mouseClick(section.workHoursCard()->presetChips().at(1), Qt::LeftButton);
    settle();
    // Days are numbered from 1, so the chip at index 5 is day 6. All seven days are on at first,
    // and this click takes day 6 out.
    QTest::mouseClick(section.workHoursCard()->workDaysRow()->chips().at(5), Qt::LeftButton);
    settle();
    // Row saves run one at a time: once this one has finished, every earlier one has.
    awaitTask(state.settings().persistLanguage());

    const std::optional<QJsonObject> row =
        ok(awaitTask(fx.service().loadUserPreferences(state.session().sessionUserId())));
    // The row is optional, so its presence is checked before the lines below reach into it.
    QVERIFY(row);
    QCOMPARE(row->value("language"), QJsonValue("en"));
    QCOMPARE(row->value("work_start_hour").toInt(), 9);
    QCOMPARE(row->value("work_end_hour").toInt(), 17);
    QCOMPARE(row->value("work_day_minutes").toInt(), 480);
    // The names of the columns are searched instead of asking for one key, so work days stored
    // under a longer name would fail here too.
    for (const QString &column : row->keys())
        QVERIFY2(!column.contains(QStringLiteral("work_days")), qPrintable(column));

    // The keys carry the workspace id, which keeps the hours and days of one workspace apart from
    // those of another on the same device.
    const QString prefix = QStringLiteral("workspace_") + workspaceId;
    QCOMPARE(fx.prefs->getInt(prefix + QStringLiteral("_work_start_hour")), std::optional<int>(9));
    QCOMPARE(fx.prefs->getInt(prefix + QStringLiteral("_work_end_hour")), std::optional<int>(17));
    // The days are kept as a list of strings, and "6" is the one missing after the click.
    QCOMPARE(fx.prefs->getStringList(prefix + QStringLiteral("_work_days")),
             std::optional<QStringList>({"1", "2", "3", "4", "5", "7"}));
    // The language has no workspace prefix: it belongs to the app and is kept here as well as in
    // the row.
    QCOMPARE(fx.prefs->getString(QStringLiteral("app_language")), std::optional<QString>("en"));
}

WEXO_WIDGET_TEST_MAIN(TestSettingsEndToEnd)
#include "tst_settings_end_to_end.moc"
