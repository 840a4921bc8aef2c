// The user's settings and look: read from the device at start, saved to the device and to the
// user's preferences row, against the backend.
#include "device_state.h"
#include "session/session_store.h"
#include "settings/row_sync/row_save_queue.h"
#include "settings/store/settings_store.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "theme/theme_notifier.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

using test_support::awaitTask;
using test_support::DeviceState;
using test_support::ok;
using test_support::StateFixture;

namespace {

// The fixture keeps the server's data beside the device store.
QString databasePath(const StateFixture &fx)
{
    // Only the folder of the preferences file matters here; the server's folder and file name are
    // fixed parts of the path, so a change in the fixture's layout has to be followed here.
    return QFileInfo(fx.prefs->filePath()).dir().filePath(QStringLiteral("server/wexo.sqlite3"));
}

// lastError() holds this key itself, while the snack bar carries the translated text, so tests
// pass the key through tr() before counting snacks.
const QString savingSettings = QStringLiteral("app_state_error_saving_settings");

std::optional<QJsonObject> rowOf(StateFixture &fx, const QString &userId)
{
    // An empty optional means that the user has no row, which is a different outcome from a read
    // that fails.
    return ok(awaitTask(fx.service().loadUserPreferences(userId)));
}

// Row saves run one at a time: once a save queued now has finished, every earlier one has.
void flushRowSaves(AppState &state)
{
    // persistLanguage() queues a save without changing a setting, which makes it usable as a
    // marker at the end of the queue. It must leave the other columns alone:
    // aSetterWithTheCurrentValueSavesNothing() relies on a foreign value surviving this call.
    awaitTask(state.settings().persistLanguage());
}

// Runs statements on the server's database beside the server, as an operator would.
void onDatabase(const StateFixture &fx, const QStringList &statements)
{
    {
        // The inner block ends the life of the handle and its queries before removeDatabase() is
        // called; Qt warns and leaves queries unusable if a connection is removed while still in
        // use. The name keeps this connection apart from the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "operator");
        db.setDatabaseName(databasePath(fx));
        QVERIFY(db.open());
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            // A statement that fails is itself the failure message, so the log shows which one of
            // the list it was.
            QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("operator"));
}

// A user signed in and loaded: the row has been read (and found missing).
AppState &loadedState(StateFixture &fx, const QString &tag)
{
    // The user is signed up before the state is made, so the state's first load already belongs to
    // that user.
    fx.signUp(tag);
    AppState &state = fx.makeState();
    // QVERIFY returns without a value and cannot be used in a function that returns a reference,
    // hence the exception.
    if (!StateFixture::waitLoaded(state))
        throw std::runtime_error("the load did not end");
    return state;
}

// A column of the user's row as the server holds it, whoever is signed in.
QVariant storedColumn(const StateFixture &fx, const QString &userId, const QString &column)
{
    // Stays invalid if the database does not open, the query fails or there is no row, so a
    // comparison with an expected value then fails.
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "reader");
        db.setDatabaseName(databasePath(fx));
        if (db.open()) {
            QSqlQuery query(db);
            // A placeholder can stand for a value but not for a column name, so the name is joined
            // into the text and must be a literal from a test. The user's id is bound.
            query.prepare("SELECT " + column + " FROM user_preferences WHERE user_id = ?");
            query.addBindValue(userId);
            if (query.exec() && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return value;
}

// The scale's row wait on a clock only the test moves.
struct ScaleSaveClock
{
    // Milliseconds since the clock was made. It changes only in advance(), so real time spent on
    // the network does not count.
    qint64 now = 0;
    // Pairs of due time and callback, in the order they were scheduled, not in the order they fall
    // due.
    QList<QPair<qint64, std::function<void()>>> shots;

    SettingsStore::SingleShot singleShot()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> run) {
            // The due time is fixed when the shot is scheduled: a delay of 500 asked for at 400
            // falls due at 900. A shot cannot be cancelled, so one that a later change has
            // superseded still runs, and its callback has to cope with that. The function points
            // to this clock, which must stay in place while the store schedules through it.
            shots.append({now + delay.count(), std::move(run)});
        };
    }
    void advance(std::chrono::milliseconds by)
    {
        now += by.count();
        // The index moves on only past shots that are not yet due, because takeAt() shifts the
        // next entry into the current place.
        for (qsizetype i = 0; i < shots.size();) {
            if (shots.at(i).first <= now) {
                // The shot leaves the list before it runs, so a callback may schedule another one:
                // the new entry is appended and met later in the same pass.
                const std::function<void()> run = shots.takeAt(i).second;
                run();
            } else {
                ++i;
            }
        }
    }
};

int snacksWith(const QSignalSpy &snacks, const QString &text)
{
    int count = 0;
    // The first argument of the signal is compared, the text that is shown.
    for (const QList<QVariant> &snack : snacks)
        count += snack.at(0).toString() == text ? 1 : 0;
    return count;
}

} // namespace

// The tests on the row share one path: loadedState() gives a signed-in user whose row was looked
// up, a setter changes a value, flushRowSaves() waits for the queue, and then the preferences and
// rowOf() are compared. The flush is needed because the device copy is written at once and the row
// later. Tests that need a broken or foreign row reach into the server's database with
// onDatabase() or bypass the store through the service.
class TestSettingsPersistence : public QObject
{
    Q_OBJECT

private slots:
    void mirrorIsReadWithinLimits()
    {
        // The callback fills the preferences before the state is made, so these values arrive by
        // the read at start and not through the setters.
        DeviceState device([](Preferences &prefs) {
            prefs.setString("app_language", "en");
            prefs.setBool("theme_dark", true);
            prefs.setDouble("theme_ui_scale", 2.0);
            prefs.setInt("theme_glow_count", 7);
            prefs.setInt("theme_glow_c2", 0xFF112233);
            prefs.setString("theme_font_family", "");
            prefs.setInt("work_start_hour", -2);
            prefs.setInt("work_end_hour", 30);
            prefs.setBool("feature_enable_email", false);
        });
        const AppState &state = *device.state;
        QCOMPARE(state.settings().language(), "en");
        QVERIFY(state.settings().isDark());
        // Stored values are held to the same limits as set ones: the scale 2.0 becomes 1.4 and,
        // below, the glow count 7 becomes 3.
        QCOMPARE(state.settings().uiScale(), 1.4);
        QCOMPARE(state.settings().glowStopsCount(), 3);
        QCOMPARE(state.settings().glowColor1(), std::nullopt);
        QCOMPARE(state.settings().glowColor2(), std::optional<QRgb>(0xFF112233));
        QCOMPARE(state.settings().fontFamily(), "Inter"); // an empty family counts as none
        // The start hour -2 is raised to 0 and the end hour 30 lowered to 24, the end of the day.
        QCOMPARE(state.settings().userWorkStartHour(), 0);
        QCOMPARE(state.settings().userWorkEndHour(), 24);
        QVERIFY(!state.settings().features().enableEmail());
        // No key was stored for this switch, so it keeps its default, which is on.
        QVERIFY(state.settings().features().enableCalendar());
        // The theme was rebuilt from what was read.
        QVERIFY(state.settings().themeNotifier().value().dark);
    }

    void nobodySignedInKeepsSettingsOnTheDevice()
    {
        StateFixture fx;
        // Without a sign-up there is no user and so no row to write to.
        AppState &state = fx.makeState();
        state.settings().setDarkMode(true);
        state.settings().setUiScale(0.5);
        flushRowSaves(state);
        QCOMPARE(fx.prefs->getBool("theme_dark"), std::optional<bool>(true));
        // The device gets the held value 0.8, not the 0.5 that was passed in.
        QCOMPARE(fx.prefs->getDouble("theme_ui_scale"), std::optional<double>(0.8));
        // Without a user the flush must still finish, and skipping the row must not count as a
        // failed save.
        QVERIFY(state.messages().errorLog().isEmpty());
        QVERIFY(!state.messages().lastError());
    }

    // The load has read the row (found none): a setting goes to both copies.
    void settingsFollowTheUserToTheRow()
    {
        StateFixture fx;
        AppState &state = loadedState(fx, "row");
        state.settings().setGlowColor2(0xFF112233);
        state.settings().features().setEmailOverdueDigest(true);
        flushRowSaves(state);
        std::optional<QJsonObject> row = rowOf(fx, state.session().sessionUserId());
        QVERIFY(row);
        QCOMPARE(row->value("glow_c2").toInteger(), 0xFF112233);
        QCOMPARE(row->value("email_overdue_digest"), QJsonValue(true));
        QCOMPARE(row->value("language"), QJsonValue("de"));
        QCOMPARE(fx.prefs->getInt64("theme_glow_c2"), std::optional<qint64>(0xFF112233));

        // Removing the colour removes its key and leaves a null column.
        state.settings().setGlowColor2(std::nullopt);
        flushRowSaves(state);
        QVERIFY(!fx.prefs->containsKey("theme_glow_c2"));
        row = rowOf(fx, state.session().sessionUserId());
        QVERIFY(row->contains("glow_c2"));
        QVERIFY(row->value("glow_c2").isNull());
    }

    // 0xFF0284C7 and 0xFFE11D48 lie beyond the signed 32-bit range.
    void coloursKeepAllThirtyTwoBits()
    {
        StateFixture fx;
        AppState &state = loadedState(fx, "colours");
        state.settings().setPrimaryColor(0xFFE11D48);
        state.settings().setGlowColor1(0xFF0284C7);
        flushRowSaves(state);
        QCOMPARE(state.settings().themePreset(), "custom");

        const std::optional<QJsonObject> row = rowOf(fx, state.session().sessionUserId());
        // toInteger() reads 64 bits. 0xFFE11D48 is 4292943176; squeezed into a signed 32-bit
        // integer it would turn into -2024120.
        QCOMPARE(row->value("primary_color").toInteger(), 0xFFE11D48);
        QCOMPARE(row->value("glow_c1").toInteger(), 0xFF0284C7);

        // Read back from the device alone.
        AppStateOptions deviceOnly;
        // With neither service nor node store, the preferences are the only place the colours can
        // come from.
        deviceOnly.preferences = fx.prefs.get();
        AppState restarted(deviceOnly);
        QCOMPARE(restarted.settings().primaryColor(), QRgb(0xFFE11D48));
        QCOMPARE(restarted.settings().glowColor1(), std::optional<QRgb>(0xFF0284C7));

        // Read back from the row on a device that holds nothing.
        QTemporaryDir otherDir;
        Preferences otherPrefs(otherDir.filePath("prefs.ini"));
        AppStateOptions otherDevice;
        otherDevice.service = &fx.service();
        otherDevice.nodeStore = fx.nodeStore.get();
        otherDevice.preferences = &otherPrefs;
        // The first state goes before another one is made on the same service and node store. The
        // reference taken at the start of the test must not be used from here on.
        fx.state.reset();
        AppState other(otherDevice);
        QVERIFY(StateFixture::waitLoaded(other));
        QCOMPARE(other.settings().primaryColor(), QRgb(0xFFE11D48));
        QCOMPARE(other.settings().glowColor1(), std::optional<QRgb>(0xFF0284C7));
        // Loading the row also fills the new device's preferences, so its next start has the
        // colour without the server.
        QCOMPARE(otherPrefs.getInt64("theme_primary_color"), std::optional<qint64>(0xFFE11D48));
    }

    void aSetterWithTheCurrentValueSavesNothing()
    {
        StateFixture fx;
        AppState &state = loadedState(fx, "unchanged");
        state.settings().features().setEmailNotifyHour(25);
        QCOMPARE(state.settings().features().emailNotifyHour(), 23);
        flushRowSaves(state);
        // The held value 23 reaches the row, not the 25 that was passed in, which gives the next
        // step a known starting point.
        QCOMPARE(rowOf(fx, state.session().sessionUserId())->value("email_notify_hour").toInt(),
                 23);

        // Another device changed the row meanwhile; the same hour again writes nothing.
        ok(awaitTask(fx.service().saveUserPreferences(QJsonObject{{"email_notify_hour", 5}})));
        // Notices still pending from the steps above are delivered here, so the spy made next
        // counts only what the two setters cause.
        QCoreApplication::processEvents();
        QSignalSpy changed(&state.settings(), &StateStore::changed);
        state.settings().features().setEmailNotifyHour(23);
        state.settings().setDarkMode(false);
        flushRowSaves(state);
        // The 5 survives only if the setter compared with its own value of 23 and queued no save,
        // and if the flush left this column alone.
        QCOMPARE(rowOf(fx, state.session().sessionUserId())->value("email_notify_hour").toInt(), 5);
        QCOMPARE(changed.count(), 0);
    }

    void featureSwitchesSaveEvenUnchanged()
    {
        StateFixture fx;
        AppState &state = loadedState(fx, "switch");
        ok(awaitTask(fx.service().saveUserPreferences(QJsonObject{{"enable_calendar", false}})));
        fx.prefs->remove("feature_enable_calendar");
        // The store still holds true while the row says false and the device key is gone. Saving
        // although nothing changed brings both copies back in line.
        state.settings().features().setEnableCalendar(true); // already on
        flushRowSaves(state);
        QCOMPARE(fx.prefs->getBool("feature_enable_calendar"), std::optional<bool>(true));
        QCOMPARE(rowOf(fx, state.session().sessionUserId())->value("enable_calendar"),
                 QJsonValue(true));
    }

    void aFailedRowSaveIsShownOnceAndClearedByTheNextSuccess()
    {
        StateFixture fx;
        AppState &state = loadedState(fx, "refused");
        QSignalSpy snacks(&state.messages(), &StateMessages::snackBar);
        // The user has no row yet, so the first save has to insert one and runs into the trigger.
        onDatabase(fx, {"CREATE TRIGGER refuse_insert BEFORE INSERT ON user_preferences "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"});
        state.settings().setDarkMode(true);
        flushRowSaves(state);
        QCOMPARE(state.messages().lastError(), std::optional<QString>(savingSettings));
        // Two saves meet the trigger, the one for dark mode and the flush's own, yet the message
        // is shown once.
        QCOMPARE(snacksWith(snacks, state.settings().tr(savingSettings)), 1);
        QVERIFY(state.settings().isDark()); // the value stays
        QCOMPARE(fx.prefs->getBool("theme_dark"), std::optional<bool>(true));

        onDatabase(fx, {"DROP TRIGGER refuse_insert"});
        state.settings().setBgStyle("slate");
        flushRowSaves(state);
        // The error goes only because a later save succeeded; the background change itself does
        // not touch it.
        QCOMPARE(state.messages().lastError(), std::nullopt);
        QCOMPARE(snacksWith(snacks, state.settings().tr(savingSettings)), 1);
        QCOMPARE(rowOf(fx, state.session().sessionUserId())->value("bg_style"),
                 QJsonValue("slate"));
    }

    // A row that could not be read is never overwritten, and the previous user's row stays
    // theirs.
    void noRowWriteForAUserWhoseRowWasNotRead()
    {
        StateFixture fx;
        const QString second = StateFixture::uniqueEmail("second");
        // The second account is made first. loadedState() then signs up the other user, who is the
        // one signed in when the state loads.
        ok(awaitTask(fx.service().signUp(second, StateFixture::password, "de")));
        AppState &state = loadedState(fx, "first");
        // A copy of the id, since the session will name the second user further down.
        const QString firstId = state.session().sessionUserId();
        state.settings().setBgStyle("tinted");
        flushRowSaves(state);
        QCOMPARE(rowOf(fx, firstId)->value("bg_style"), QJsonValue("tinted"));

        // The second user's row cannot be read while their data loads.
        onDatabase(fx, {"ALTER TABLE user_preferences RENAME TO user_preferences_away"});
        ok(awaitTask(fx.service().signIn(second, StateFixture::password)));
        // Waiting for the change of user comes first; the first user's finished load could
        // otherwise satisfy waitLoaded() at once.
        QVERIFY(QTest::qWaitFor([&] { return state.session().sessionUserId() != firstId; }));
        QVERIFY(StateFixture::waitLoaded(state));
        // The table is back before any setting changes, so a save that was wrongly attempted would
        // succeed and show up in the checks below.
        onDatabase(fx, {"ALTER TABLE user_preferences_away RENAME TO user_preferences"});

        state.settings().setBgStyle("slate");
        state.settings().toggleLanguage();
        flushRowSaves(state);
        // The device copy does not depend on the row having been read and takes the change as
        // usual.
        QCOMPARE(fx.prefs->getString("theme_bg_style"), std::optional<QString>("slate"));
        // No row at all: neither the two changes nor the save queued by the flush may create one.
        QCOMPARE(rowOf(fx, state.session().sessionUserId()), std::nullopt);
        // Read straight from the database, because the first user is no longer signed in.
        QCOMPARE(storedColumn(fx, firstId, "bg_style"), QVariant("tinted"));
    }

    // Several changes in a burst, each starting a save: the row ends with the last values.
    void aBurstOfChangesEndsWithTheLatestValues()
    {
        StateFixture fx;
        AppState &state = loadedState(fx, "burst");
        for (int hour = 1; hour <= 6; ++hour)
            state.settings().features().setEmailNotifyHour(hour);
        state.settings().setLanguage("en");
        // The scale's own row write waits half a second, but nothing here waits that long. The 1.2
        // is still expected in the row after the flush, so it has to travel with another save.
        state.settings().setUiScale(1.2);
        flushRowSaves(state);
        const std::optional<QJsonObject> row = rowOf(fx, state.session().sessionUserId());
        QCOMPARE(row->value("email_notify_hour").toInt(), 6);
        QCOMPARE(row->value("language"), QJsonValue("en"));
        QCOMPARE(row->value("ui_scale").toDouble(), 1.2);
    }

    // A dragged scale slider: every stop applies and reaches the device at once, the row is
    // written once, half a second after the last stop.
    void aDraggedScaleWritesTheRowOnce()
    {
        StateFixture fx;
        AppState &state = loadedState(fx, "scale-drag");
        SettingsStore &settings = state.settings();
        // Saves left over from the load finish before the spy exists and cannot be counted as the
        // slider's.
        flushRowSaves(state);
        ScaleSaveClock clock;
        // Installed before the first stop, so that every delay of the drag is measured on this
        // clock.
        settings.setSingleShot(clock.singleShot());
        QSignalSpy saves(&settings.rowSaveQueue(), &RowSaveQueue::saveFinished);

        for (int stop = 0; stop <= 10; ++stop) { // 0.8 … 1.3, 40 ms apart
            // The stops run from 0.8 to 0.8 + 0.05 * 10 = 1.3, all within the limits of 0.8 and
            // 1.4, so no value is altered.
            const double scale = 0.8 + 0.05 * stop;
            settings.setUiScale(scale);
            QCOMPARE(settings.uiScale(), scale);
            QCOMPARE(fx.prefs->getDouble("theme_ui_scale"), std::optional<double>(scale));
            clock.advance(std::chrono::milliseconds(40));
        }
        // The last stop came at 400 and the loop left the clock at 11 * 40 = 440; adding 459 gives
        // 899. A wait counted from an earlier stop, such as 500 for the first, has run out by now
        // and must not have led to a save.
        clock.advance(std::chrono::milliseconds(459)); // 499 ms after the last stop
        QCoreApplication::processEvents();
        QCOMPARE(saves.count(), 0);
        clock.advance(std::chrono::milliseconds(1));
        // The clock now stands at 900 and the save starts, but its answer takes real time, hence
        // the real wait.
        QVERIFY(saves.wait(5000));
        QCoreApplication::processEvents();
        // A second save set off by the leftover waits would show up here.
        QCOMPARE(saves.count(), 1);
        QCOMPARE(rowOf(fx, state.session().sessionUserId())->value("ui_scale").toDouble(), 1.3);
    }

    void language()
    {
        StateFixture fx;
        AppState &state = loadedState(fx, "language");
        state.settings().toggleLanguage();
        // German is the language at the start, so the first toggle leads to English and the second
        // one back.
        QCOMPARE(state.settings().language(), "en");
        QCOMPARE(fx.prefs->getString("app_language"), std::optional<QString>("en"));
        flushRowSaves(state);
        QCOMPARE(rowOf(fx, state.session().sessionUserId())->value("language"), QJsonValue("en"));
        state.settings().toggleLanguage();
        QCOMPARE(state.settings().language(), "de");
        state.settings().setLanguage("fr"); // not offered
        QCOMPARE(state.settings().language(), "de");
    }

    void countingTentativeMeetingsDropsTheRanking()
    {
        DeviceState device;
        AppState &state = *device.state;
        const quint64 before = state.board().nodeGeneration();
        state.settings().features().setCountTentativeMeetings(true); // the default
        // Setting the value it already has must leave the ranking valid, so the generation stays
        // exactly the same.
        QCOMPARE(state.board().nodeGeneration(), before);
        state.settings().features().setCountTentativeMeetings(false);
        // The state hears of it with the store's notice.
        state.settings().flushChanges();
        // Only a higher number is asked for; how many steps the generation takes is left open.
        QVERIFY(state.board().nodeGeneration() > before);
        QCOMPARE(device.prefs.getBool("count_tentative_meetings"), std::optional<bool>(false));
    }
};

WEXO_TEST_GUILESS_MAIN(TestSettingsPersistence)
#include "tst_settings_persistence.moc"
