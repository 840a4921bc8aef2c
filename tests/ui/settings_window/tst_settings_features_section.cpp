// The features section as a user meets it: three modules, each with its state chip and switch,
// and what switching one off does to the settings window's sidebar.
#include "app_state/app_state.h"
#include "fed_kit_look.h"
#include "prompts/window_prompter.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_features_section.h"
#include "settings_window/settings_modal.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QTest>

// The tests click the real switches and compare three views of the same fact: the feature flags in
// the settings store, the texts of the state chips and the position of the switches. Every test
// gets a fresh state and look from init. After a change, settle must run before widgets are looked
// up again, because a switch makes the section rebuild its cards. The last test puts the section
// inside the whole settings window to see the sidebar react.
class TestSettingsFeaturesSection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newUserSeesEveryModuleActive_data();
    void newUserSeesEveryModuleActive();
    void switchesTurnModulesOffAndOn();
    void emailOffLeavesTheCalendarEntry();

private:
    void settle();
    QStringList chipTexts(const SettingsFeaturesSection &section) const;

    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
};

void TestSettingsFeaturesSection::init()
{
    // The look is built on the state, so the state has to exist first.
    _state = std::make_unique<AppState>(AppStateOptions{});
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

void TestSettingsFeaturesSection::cleanup()
{
    // Torn down in reverse order: the look was given the state and must not outlive it.
    _look.reset();
    _state.reset();
}

// Brings the section up to date after a change: pending store changes are delivered first, then
// the widgets they replaced are deleted.
void TestSettingsFeaturesSection::settle()
{
    _state->settings().flushChanges();
    // Deferred deletions normally wait for an event loop to run them. Sending them here removes
    // the old cards before the next lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Keeps the order of the chips, so one comparison checks the texts, their order and their number.
QStringList TestSettingsFeaturesSection::chipTexts(const SettingsFeaturesSection &section) const
{
    QStringList texts;
    for (QLabel *chip : section.statusChips())
        texts << chip->text();
    return texts;
}

void TestSettingsFeaturesSection::newUserSeesEveryModuleActive_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("active");
    QTest::newRow("en") << "en"
                        << "Active";
    QTest::newRow("de") << "de"
                        << "Aktiv";
}

void TestSettingsFeaturesSection::newUserSeesEveryModuleActive()
{
    QFETCH(QString, language);
    QFETCH(QString, active);
    // The language is set and flushed before the section is made, so the chips are checked as
    // first built, not after a switch of language.
    _state->settings().setLanguage(language);
    settle();
    SettingsFeaturesSection section(_state->settings());
    section.show();
    // The expected list is the same word three times, so a missing or additional chip fails as
    // well.
    QCOMPARE(chipTexts(section), QStringList(3, active));
    for (UiSwitch *toggle : section.switches())
        QVERIFY(toggle->isOn());
}

void TestSettingsFeaturesSection::switchesTurnModulesOffAndOn()
{
    _state->settings().setLanguage(QStringLiteral("de"));
    settle();
    SettingsFeaturesSection section(_state->settings());
    section.resize(560, 400);
    section.show();
    // Each turn rebuilds the cards: the switches are read anew.
    for (int module = 0; module < 3; ++module) {
        QTest::mouseClick(section.switches().at(module), Qt::LeftButton);
        settle();
    }
    QVERIFY(!_state->settings().features().enableCalendar());
    QVERIFY(!_state->settings().features().enableEmail());
    QVERIFY(!_state->settings().features().enableNotesStudio());
    QCOMPARE(chipTexts(section), QStringList(3, QStringLiteral("Inaktiv")));
    for (UiSwitch *toggle : section.switches())
        QVERIFY(!toggle->isOn());
    // Index 2 is the notes studio. Turning on just this one shows that the switches work
    // independently: the other two stay inactive.
    QTest::mouseClick(section.switches().at(2), Qt::LeftButton);
    settle();
    QVERIFY(_state->settings().features().enableNotesStudio());
    // The outer parentheses keep the commas inside the braces from being read as further arguments
    // of the macro.
    QCOMPARE(chipTexts(section), (QStringList{"Inaktiv", "Inaktiv", "Aktiv"}));
}

void TestSettingsFeaturesSection::emailOffLeavesTheCalendarEntry()
{
    _state->settings().setLanguage(QStringLiteral("en"));
    settle();
    // The close callback does nothing here, since this test never closes the window.
    SettingsModal modal(
        {.stores = SettingsWindowStores::of(*_state), .prompter = WindowPrompter::shared()}, [] {},
        QStringLiteral("features"));
    modal.resize(1200, 900);
    modal.show();
    auto *section = qobject_cast<SettingsFeaturesSection *>(modal.section());
    QVERIFY(section);
    // Index 1 is the e-mail module, the middle chip in the last comparison.
    QTest::mouseClick(section->switches().at(1), Qt::LeftButton);
    settle();
    // The first six labels are the fixed entries and are skipped. The heading stays because the
    // calendar entry still needs it.
    QCOMPARE(modal.sidebarLabels().mid(6), (QStringList{"INTEGRATIONS", "Calendars"}));
    // The same pointer means the window kept its section, so the section variable may still be
    // used on the next line.
    QCOMPARE(modal.section(), section);
    QCOMPARE(chipTexts(*section), (QStringList{"Active", "Disabled", "Active"}));
}

WEXO_WIDGET_TEST_MAIN(TestSettingsFeaturesSection)
#include "tst_settings_features_section.moc"
