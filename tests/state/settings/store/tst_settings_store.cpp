// The settings store on its own: texts, the device's shortcut and what its changes tell the
// screens and the rest of the state.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "messages/state_messages.h"
#include "preferences/preferences.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Change = std::function<void(SettingsStore &)>;
// Lets the function type travel in a QVariant, which addColumn() and QFETCH need. The macro has to
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Change)

namespace {

// A store without backend or device store, its load's notice delivered.
struct BareStore
{
    // The translator returns the key unchanged, so messages work before any store exists. The
    // store takes these messages in its constructor, and members are built in the order they are
    // declared, so this one must stay first.
    StateMessages messages{[](const QString &key) { return key; }};
    SettingsStore store{nullptr, nullptr, messages, {}};

    // Delivers the notice from construction, so that a test can read notifyScheduled() as the
    // result of its own change.
    BareStore() { store.flushChanges(); }
};

} // namespace

// The store is tested at two levels. BareStore holds it without device or server, for texts and
// for the timing of notices; a whole AppState is used where other parts, such as the board or the
// capacity, must react. Setters only schedule a notice, so a test either calls flushChanges() to
// deliver it at once or lets the event loop do it, and counts signals after that.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void translate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        // An empty optional means that no fallback is given, which is not the same as an empty
        // text.
        QTest::addColumn<std::optional<QString>>("fallback");
        QTest::addColumn<QString>("expected");
        // The expected text for this key is taken from the table itself, so rewording it does not
        // break the test.
        const QString known = QStringLiteral("google_connected");
        QTest::newRow("unknown with fallback, de")
            << "de"
            << "no_such_key" << std::optional<QString>("Hello") << "Hello";
        QTest::newRow("unknown with fallback, en")
            << "en"
            << "no_such_key" << std::optional<QString>("Hello") << "Hello";
        // With nothing else to show, the key itself comes back, never an empty text.
        QTest::newRow("unknown without fallback")
            << "en"
            << "no_such_key" << std::optional<QString>() << "no_such_key";
        // The known text has to win over the fallback "Hello".
        QTest::newRow("known with fallback, en") << "en" << known << std::optional<QString>("Hello")
                                                 << AppTranslations::get(known, "en");
        QTest::newRow("known, de")
            << "de" << known << std::optional<QString>() << AppTranslations::get(known, "de");
    }

    void translate()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, fallback);
        QFETCH(QString, expected);
        BareStore bare;
        SettingsStore &store = bare.store;
        store.setLanguage(language);
        // The row for German sets the language the store starts with, so this also holds when
        // setLanguage() has nothing to change.
        QCOMPARE(store.isGerman(), language == QLatin1String("de"));
        QCOMPARE(store.tr(key, fallback), expected);
    }

    void unknownLanguageIsIgnored()
    {
        BareStore bare;
        bare.store.setLanguage(QStringLiteral("fr"));
        QCOMPARE(bare.store.language(), QStringLiteral("de"));
        // A refused language must not schedule a notice, or the screens would rebuild for nothing.
        QVERIFY(!bare.store.notifyScheduled());
    }

    void quickCaptureShortcutIsADeviceSetting()
    {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
        AppState state({.preferences = &prefs});
        SettingsStore &settings = state.settings();
        // The file is still empty, so this is the built-in default.
        QCOMPARE(settings.quickCaptureShortcut(), QStringLiteral("110"));
        // Until changed in this run, the stored value is read each time.
        prefs.setString(QStringLiteral("quick_capture_shortcut"), QStringLiteral("alt+116"));
        // The value was written past the store, straight into the preferences, and the getter
        // still picks it up.
        QCOMPARE(settings.quickCaptureShortcut(), QStringLiteral("alt+116"));
        QSignalSpy changed(&settings, &StateStore::changed);
        settings.setQuickCaptureShortcut(QStringLiteral("ctrl+shift+112"));
        // The device copy is written inside the setter, while the notice checked next comes later
        // from the event loop.
        QCOMPARE(prefs.getString(QStringLiteral("quick_capture_shortcut")),
                 std::optional<QString>(QStringLiteral("ctrl+shift+112")));
        QVERIFY(changed.wait());
        // Back to the default: the key goes.
        settings.setQuickCaptureShortcut(std::nullopt);
        QCOMPARE(settings.quickCaptureShortcut(), QStringLiteral("110"));
        QVERIFY(!prefs.containsKey(QStringLiteral("quick_capture_shortcut")));
    }

    // Each change notes its own aspects and those of the areas it bears on; the capacity hears of
    // what counts against the day from the settings, and the state passes nothing on.
    void changesNoteTheirAspects_data()
    {
        QTest::addColumn<Change>("change");
        // Noted is what the settings store's own notice must carry; passedOn is the part of it
        // that concerns other areas, of which the test looks at the capacity.
        QTest::addColumn<StateAspects>("noted");
        QTest::addColumn<StateAspects>("passedOn");
        const StateAspects none;
        // Each change in the table moves a setting away from its starting value, so that a notice
        // is due. Dark mode, for example, starts off and is turned on.
        QTest::newRow("dark mode") << Change([](SettingsStore &s) { s.setDarkMode(true); })
                                   << StateAspects(StateAspect::Appearance) << none;
        QTest::newRow("language") << Change([](SettingsStore &s) { s.toggleLanguage(); })
                                  << StateAspects(StateAspect::Language) << none;
        QTest::newRow("shortcut") << Change([](SettingsStore &s) {
            s.setQuickCaptureShortcut(QStringLiteral("111"));
        }) << StateAspects(StateAspect::Shortcut)
                                  << none;
        QTest::newRow("notes studio")
            << Change([](SettingsStore &s) { s.features().setEnableNotesStudio(true); })
            << StateAspects(StateAspect::Features) << none;
        // Counting tentative meetings is on by default. Turning it off changes the hours that
        // count, so the capacity is noted beside the features.
        QTest::newRow("tentative meetings")
            << Change([](SettingsStore &s) { s.features().setCountTentativeMeetings(false); })
            << (StateAspect::Features | StateAspect::Capacity)
            << StateAspects(StateAspect::Capacity);
        QTest::newRow("calendar switch")
            << Change([](SettingsStore &s) { s.features().setEnableCalendar(false); })
            << (StateAspect::Features | StateAspect::Accounts | StateAspect::Capacity)
            << (StateAspect::Accounts | StateAspect::Capacity);
        QTest::newRow("mail switch")
            << Change([](SettingsStore &s) { s.features().setEnableEmail(false); })
            << (StateAspect::Features | StateAspect::Mail) << StateAspects(StateAspect::Mail);
    }

    void changesNoteTheirAspects()
    {
        QFETCH(Change, change);
        QFETCH(StateAspects, noted);
        QFETCH(StateAspects, passedOn);
        AppState state({});
        SettingsStore &settings = state.settings();
        // Notices from construction are delivered before the spies exist. The settings go first,
        // because other parts react to their notice.
        settings.flushChanges();
        state.flushChanges();
        QSignalSpy fromSettings(&settings, &StateStore::changed);
        QSignalSpy fromState(&state, &StateStore::changed);
        QSignalSpy fromCapacity(&state.capacity(), &StateStore::changed);
        const quint64 generation = state.board().nodeGeneration();

        change(settings);
        // Nothing outside the settings may react inside the setter call itself.
        QVERIFY(!state.notifyScheduled()); // the state hears of it with the store's notice
        settings.flushChanges();
        QCOMPARE(fromSettings.count(), 1);
        // The first argument of the first signal. The comparison is exact, so an aspect too many
        // fails as well as a missing one.
        QCOMPARE(fromSettings.at(0).at(0).value<StateAspects>(), noted);
        state.flushChanges();
        QCOMPARE(fromState.count(), 0);
        // Has to follow the flush of the settings, since the capacity learns of the change only
        // from that notice.
        state.capacity().flushChanges();
        QCOMPARE(fromCapacity.count(), bool(passedOn & StateAspect::Capacity) ? 1 : 0);
        // What counts against the day's capacity was computed from the old switch.
        QCOMPARE(state.board().nodeGeneration() > generation,
                 bool(passedOn & StateAspect::Capacity));
    }

    // A subscriber to the look hears of a burst of changes once, after the mutators returned.
    void burstReachesASubscriberOncePerTurn()
    {
        BareStore bare;
        SettingsStore &store = bare.store;
        // Stands for a view: it is the context object of the connection and the owner of both
        // subscriptions.
        QObject screen;
        QList<StateAspects> deliveries;
        connect(&store, &StateStore::changed, &screen,
                [&](StateAspects aspects) { deliveries.append(aspects); });
        int lookRebuilds = 0;
        int shortcutRebuilds = 0;
        // The two subscriptions differ only in the aspects they ask for, which shows that a notice
        // is filtered for each subscriber.
        StateStore::subscribe(store, &screen, state_aspects::look, [&] { ++lookRebuilds; });
        StateStore::subscribe(store, &screen, StateAspect::Shortcut, [&] { ++shortcutRebuilds; });

        store.setDarkMode(true);
        store.setPrimaryColor(0xFFE11D48);
        store.setUiScale(1.2);
        store.setLanguage(QStringLiteral("en"));
        // Flips whatever the current value is, so it is a change regardless of the default.
        store.features().setEnableNotesStudio(!store.features().enableNotesStudio());
        // Five setters have returned, but no event has been processed, so no subscriber may have
        // run.
        QCOMPARE(lookRebuilds, 0);
        QSignalSpy changed(&store, &StateStore::changed);
        QVERIFY(changed.wait(1000));
        QCoreApplication::processEvents();
        QCOMPARE(deliveries.size(), 1);
        // The five changes are merged into one set: dark mode, primary colour and scale all count
        // as appearance, then come language and features.
        QCOMPARE(deliveries.at(0),
                 StateAspect::Appearance | StateAspect::Language | StateAspect::Features);
        QCOMPARE(lookRebuilds, 1);
        // No change touched the shortcut, so its subscriber is left out although a notice was
        // delivered.
        QCOMPARE(shortcutRebuilds, 0);

        // Disposed with a change pending: nothing more arrives.
        store.setDarkMode(false);
        // The change just above has scheduled a notice that is not yet delivered; dispose() has to
        // drop it, and the count of deliveries stays at 1.
        store.dispose();
        QCoreApplication::processEvents();
        QCOMPARE(deliveries.size(), 1);
    }
};

WEXO_TEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
