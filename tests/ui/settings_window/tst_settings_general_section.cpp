// The general settings as a user meets them: language tiles, the work-hour selectors and presets
// with the state's hour rule, the work days, the capacity outline and the mail notices.
#include "app_state/app_state.h"
#include "capacity/capacity_store.h"
#include "fed_kit_look.h"
#include "selection/ui_switch.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_choice_chip.h"
#include "settings_window/settings_email_notify_card.h"
#include "settings_window/settings_general_section.h"
#include "settings_window/settings_work_days_row.h"
#include "settings_window/settings_work_hours_card.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// Each test builds the section over a fresh state through open, acts on it with mouse clicks and
// checks the stores as well as what the section then shows. Changes in the stores reach the
// widgets when settle flushes them, so a check follows a settle. Cards, chips and tiles are mostly
// fetched again from the section afterwards, since a rebuild can replace them. The work-hour rule
// is covered by a table of cases, the other topics by one scenario each.
class TestSettingsGeneralSection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void workHourControls_data();
    void workHourControls();
    void lastWorkDayStays();
    void withoutWorkspace();
    void languageTiles();
    void mailNotices();

private:
    SettingsGeneralSection &open();
    void settle();
    static QList<int> litChips(const QList<SettingsChoiceChip *> &chips);
    static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Members are destroyed from the last to the first, so even without cleanup the section would
    // go before the look and the state it uses.
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<SettingsGeneralSection> _section;
};

void TestSettingsGeneralSection::init()
{
    _state = std::make_unique<AppState>(AppStateOptions{});
    // The language is fixed, so the English texts in the checks do not depend on the machine's
    // locale.
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
}

void TestSettingsGeneralSection::cleanup()
{
    // The section goes first because it holds on to stores owned by the state.
    _section.reset();
    _look.reset();
    _state.reset();
}

// Makes the section from the state as it is at this moment. What a test wants shown from the start
// has to be set before the call, and a second call would replace the first section.
SettingsGeneralSection &TestSettingsGeneralSection::open()
{
    _section = std::make_unique<SettingsGeneralSection>(_state->settings(), _state->workspaces(),
                                                        _state->capacity());
    _section->resize(600, 1200);
    _section->show();
    return *_section;
}

// Flushes the three stores the section is built on, then deletes the widgets that were replaced.
// Leaving one store out would leave its change unseen by the section.
void TestSettingsGeneralSection::settle()
{
    for (StateStore *store : std::initializer_list<StateStore *>{
             &_state->settings(), &_state->workspaces(), &_state->capacity()})
        store->flushChanges();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns the positions of the selected chips, not their labels. An empty list means that no chip
// is lit.
QList<int> TestSettingsGeneralSection::litChips(const QList<SettingsChoiceChip *> &chips)
{
    QList<int> lit;
    for (qsizetype i = 0; i < chips.size(); ++i)
        if (chips.at(i)->isSelected())
            lit << int(i);
    return lit;
}

void TestSettingsGeneralSection::workHourControls_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // "start" or "end" with an hour, "preset" with its index, "none".
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("newStart");
    QTest::addColumn<int>("newEnd");
    QTest::addColumn<QList<int>>("litPresets");
    // The start wins: with 9 to 17 and an end of 8, the start stays at 9 and the end becomes 9 + 1
    // = 10.
    QTest::newRow("an end before the start moves the end")
        << 9 << 17 << "end" << 8 << 9 << 10 << QList<int>{};
    // An end equal to the start is not allowed either: 18 to 18 becomes 18 to 19.
    QTest::newRow("a start at the end moves the end")
        << 8 << 18 << "start" << 18 << 18 << 19 << QList<int>{};
    // The upper limit: a start of 23 still leaves one hour, with the end at 24.
    QTest::newRow("the last start ends at midnight")
        << 8 << 20 << "start" << 23 << 23 << 24 << QList<int>{};
    // An end later than the start is taken as it is, and 8 to 17 happens to be the preset at index
    // 0, so its chip lights without being clicked.
    QTest::newRow("an end after the start") << 8 << 18 << "end" << 17 << 8 << 17 << QList<int>{0};
    QTest::newRow("the full-day preset") << 8 << 18 << "preset" << 3 << 0 << 24 << QList<int>{3};
    QTest::newRow("a preset") << 7 << 16 << "preset" << 1 << 9 << 17 << QList<int>{1};
    // Nothing is touched here: the case checks that hours matching no preset light no chip.
    QTest::newRow("no preset for 7 to 16") << 7 << 16 << "none" << 0 << 7 << 16 << QList<int>{};
}

void TestSettingsGeneralSection::workHourControls()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(int, newStart);
    QFETCH(int, newEnd);
    QFETCH(QList<int>, litPresets);
    _state->workspaces().setLoadedWorkspaces({Workspace(QStringLiteral("ws-1"), "Studio")});
    // Set before the section is opened, so the first check below sees the selector filled from the
    // store.
    _state->workspaces().setWorkspaceWorkHours(start, end);
    settle();
    SettingsWorkHoursCard &card = *open().workHoursCard();
    QCOMPARE(card.workspaceTag()->text(), QStringLiteral("Workspace: Studio"));
    // The hour is padded to two digits: 9 is expected as "09:00 Uhr".
    QCOMPARE(card.startSelector()->currentText(),
             QStringLiteral("%1:00 Uhr").arg(start, 2, 10, QLatin1Char('0')));
    if (control == QLatin1String("start") || control == QLatin1String("end")) {
        QComboBox *box =
            control == QLatin1String("start") ? card.startSelector() : card.endSelector();
        // The row is looked up by the hour stored with it, so the test does not depend on where
        // the list begins.
        const int index = box->findData(value);
        QVERIFY(index >= 0);
        QCOMPARE(box->itemText(index),
                 QStringLiteral("%1:00 Uhr").arg(value, 2, 10, QLatin1Char('0')));
        box->setCurrentIndex(index);
        // A combo box emits activated when the user picks a row, not when code sets the index. The
        // test therefore emits it by hand to stand for the pick.
        emit box->activated(index);
    } else if (control == QLatin1String("preset")) {
        tap(card.presetChips().at(value));
    }
    settle();
    QCOMPARE(_state->workspaces().workStartHour(), newStart);
    QCOMPARE(_state->workspaces().workEndHour(), newEnd);
    // The user's own hours and the day's minutes follow.
    QCOMPARE(_state->settings().userWorkStartHour(), newStart);
    // The minutes are derived from the corrected hours: 9 to 10 gives 60, and the full day from 0
    // to 24 gives 1440.
    QCOMPARE(_state->settings().workDayMinutes(), (newEnd - newStart) * 60);
    // The card is fetched again, because the reference taken before the change may belong to a
    // card that has since been replaced.
    SettingsWorkHoursCard &shown = *_section->workHoursCard();
    QCOMPARE(shown.startSelector()->currentData().toInt(), newStart);
    QCOMPARE(shown.endSelector()->currentData().toInt(), newEnd);
    QCOMPARE(litChips(shown.presetChips()), litPresets);
}

// The set of work days can never become empty: a tap on the only day left is ignored, while a tap
// on a day that is off adds it again.
void TestSettingsGeneralSection::lastWorkDayStays()
{
    _state->workspaces().setLoadedWorkspaces({Workspace(QStringLiteral("ws-1"), "Studio")});
    open();
    // Without stored days all seven chips are lit.
    QCOMPARE(litChips(_section->workHoursCard()->workDaysRow()->chips()),
             (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(_section->workHoursCard()->workDaysRow()->chips().first()->toolTip(),
             QStringLiteral("Monday"));
    // The chip at index i is day i + 1. The first six taps turn off days 1 to 6, and the seventh
    // falls on the last day left and changes nothing.
    for (int day = 0; day < 7; ++day) {
        tap(_section->workHoursCard()->workDaysRow()->chips().at(day));
        settle();
    }
    QCOMPARE(_state->workspaces().workDays(), QList<int>{7});
    QCOMPARE(litChips(_section->workHoursCard()->workDaysRow()->chips()), QList<int>{6});
    tap(_section->workHoursCard()->workDaysRow()->chips().at(2));
    settle();
    // Day 3 is added after day 7 was already there, yet it comes first: the days are kept in
    // ascending order.
    QCOMPARE(_state->workspaces().workDays(), (QList<int>{3, 7}));
}

void TestSettingsGeneralSection::withoutWorkspace()
{
    open();
    // Without a loaded workspace the name falls back to the word "Workspace", which then follows
    // the label of the same word.
    QCOMPARE(_section->workHoursCard()->workspaceTag()->text(),
             QStringLiteral("Workspace: Workspace"));
    // Work days belong to a workspace. With none loaded the tap has nothing to change, and all
    // seven days stay on.
    tap(_section->workHoursCard()->workDaysRow()->chips().first());
    settle();
    QCOMPARE(_state->workspaces().workDays(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(litChips(_section->workHoursCard()->workDaysRow()->chips()).size(), 7);
    // The hours still reach the user's own.
    tap(_section->workHoursCard()->presetChips().at(1));
    settle();
    QCOMPARE(_state->settings().userWorkStartHour(), 9);
    QCOMPARE(_state->settings().userWorkEndHour(), 17);
    QCOMPARE(litChips(_section->workHoursCard()->presetChips()), QList<int>{1});

    _state->settings().setLanguage(QStringLiteral("de"));
    settle();
    // The label before the colon is translated, the fallback name after it is not.
    QCOMPARE(_section->workHoursCard()->workspaceTag()->text(),
             QStringLiteral("Arbeitsbereich: Workspace"));
}

void TestSettingsGeneralSection::languageTiles()
{
    // "fr" has no tile of its own. It is put in as a loaded value, the way a stored setting would
    // arrive, and the English tile is shown as selected.
    UserSettings stored = _state->settings().values();
    stored.language = QStringLiteral("fr");
    _state->settings().adoptLoadedValues(stored, false);
    settle();
    open();
    // Reads the tiles anew at each call, so it stays valid when a change of language replaces
    // them. The order is German, then English.
    const auto selected = [this] {
        QList<bool> shown;
        for (QWidget *tile : _section->languageTiles())
            shown << tile->property("selected").toBool();
        return shown;
    };
    QCOMPARE(selected(), (QList<bool>{false, true}));
    tap(_section->languageTiles().first());
    settle();
    QCOMPARE(_state->settings().language(), QStringLiteral("de"));
    QCOMPARE(selected(), (QList<bool>{true, false}));
    tap(_section->languageTiles().last());
    settle();
    QCOMPARE(_state->settings().language(), QStringLiteral("en"));
    QCOMPARE(selected(), (QList<bool>{false, true}));
}

void TestSettingsGeneralSection::mailNotices()
{
    // 10 is a valid setting but not one of the offered hours, so no chip may be lit below.
    _state->settings().features().setEmailNotifyHour(10);
    settle();
    open();
    SettingsEmailNotifyCard *card = _section->emailNotifyCard();
    QStringList labels;
    for (SettingsChoiceChip *chip : card->hourChips())
        labels << chip->label();
    QCOMPARE(labels,
             (QStringList{"05:00", "06:00", "07:00", "08:00", "09:00", "12:00", "17:00", "20:00"}));
    QCOMPARE(litChips(card->hourChips()), QList<int>{});
    // The chip at index 5 is 12:00, as the list of labels above shows.
    tap(card->hourChips().at(5));
    settle();
    QCOMPARE(_state->settings().features().emailNotifyHour(), 12);
    QCOMPARE(litChips(_section->emailNotifyCard()->hourChips()), QList<int>{5});

    // The highlighted hour again: nothing is written and nobody is told.
    QSignalSpy changes(&_state->settings(), &StateStore::changed);
    tap(_section->emailNotifyCard()->hourChips().at(5));
    settle();
    QCOMPARE(changes.count(), 0);

    // The switches show and change their settings (reminders on, digest off by default).
    QVERIFY(_section->emailNotifyCard()->remindersSwitch()->isOn());
    QVERIFY(!_section->emailNotifyCard()->overdueSwitch()->isOn());
    tap(_section->emailNotifyCard()->overdueSwitch());
    settle();
    QVERIFY(_state->settings().features().emailOverdueDigest());
    QVERIFY(_section->emailNotifyCard()->overdueSwitch()->isOn());
    tap(_section->emailNotifyCard()->remindersSwitch());
    settle();
    QVERIFY(!_state->settings().features().emailTaskReminders());

    // This pointer is used up to the tap. After the settle the switch is fetched again from the
    // section.
    UiSwitch *outline = _section->workHoursCard()->outlineSwitch();
    QVERIFY(outline->isOn());
    tap(outline);
    settle();
    QVERIFY(!_state->capacity().capacityOutlineEnabled());
    QVERIFY(!_section->workHoursCard()->outlineSwitch()->isOn());
}

WEXO_WIDGET_TEST_MAIN(TestSettingsGeneralSection)
#include "tst_settings_general_section.moc"
