// The Google calendar picker without widgets: the starting choice, what Save is allowed to
// store, and a list that cannot be read.
#include "await_task.h"
#include "mail/accounts/google_calendar_picker_controller.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using test_support::awaitTask;

namespace {

// The name is the id in capitals, so a mix-up of the two would show in a comparison. Without a
// colour argument the calendar carries none.
GoogleCalendarInfo pickerCalendar(const QString &id, std::optional<QString> colour = {},
                                  bool primary = false)
{
    GoogleCalendarInfo calendar;
    calendar.id = id;
    calendar.name = id.toUpper();
    calendar.color = std::move(colour);
    calendar.primary = primary;
    return calendar;
}

// Stands in for everything the picker calls: it answers with one connection and one list, and
// records what is saved. The callbacks capture this, so a fixture has to stay where it was built.
struct PickerFixture
{
    std::optional<GoogleConnection> connection;
    std::optional<QList<GoogleCalendarInfo>> listed;
    // One entry for each save, in call order: the connection id and the calendar ids handed over.
    // An empty list means that nothing was stored.
    QList<QPair<QString, QStringList>> stored;
    // Declared last and so destroyed first, while the values its callbacks read still exist.
    std::unique_ptr<GoogleCalendarPickerController> picker;

    // Absent and empty differ in both arguments. No calendarIds means that the connection is
    // unknown, an empty list that it is known with nothing chosen; no list means that reading
    // failed, an empty one that there are no calendars.
    PickerFixture(std::optional<QStringList> calendarIds,
                  std::optional<QList<GoogleCalendarInfo>> list)
        : listed(std::move(list))
    {
        if (calendarIds) {
            GoogleConnection held;
            held.id = QStringLiteral("g-1");
            held.accountEmail = QStringLiteral("lena@example.com");
            held.calendarIds = *calendarIds;
            connection = held;
        }
        GoogleCalendarPickerCalls calls;
        // Answers for the held connection's id alone; with another id, or with no connection held,
        // the picker gets nothing.
        calls.connectionById = [this](const QString &id) {
            return connection && connection->id == id ? connection : std::nullopt;
        };
        calls.listCalendars = [this](QString) { return answered(listed); };
        calls.setCalendars = [this](const QString &id, const QStringList &ids) {
            stored.append({id, ids});
        };
        picker = std::make_unique<GoogleCalendarPickerController>(QStringLiteral("g-1"),
                                                                  std::move(calls));
    }

    // Takes the list by value, so the coroutine keeps its own copy and does not depend on the
    // caller's object while it is suspended.
    static QCoro::Task<std::optional<QList<GoogleCalendarInfo>>>
    answered(std::optional<QList<GoogleCalendarInfo>> list)
    {
        co_return list;
    }
};

// The order matters: saving is expected to follow it. The entries also cover a primary calendar,
// one without a colour and one with a colour of its own.
const QList<GoogleCalendarInfo> pickerList{
    pickerCalendar(QStringLiteral("primary"), QStringLiteral("#0B8043"), true),
    pickerCalendar(QStringLiteral("team"), std::nullopt),
    pickerCalendar(QStringLiteral("holidays"), QStringLiteral("#D50000"))};

} // namespace

// Drives the controller directly, with no window: build a fixture, await load, then tick, save or
// cancel and look at what was stored. Choices are checked after load, since nothing can be saved
// before it has finished.
class TestGoogleCalendarPickerController : public QObject
{
    Q_OBJECT

private slots:
    void startingChoice_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("canSave");
        // With no stored connection the name falls back to "Google" and the primary calendar is
        // ticked, so Save is available at once.
        QTest::newRow("unknown connection")
            << false << QStringList() << "Google" << QStringList{"primary"} << false << true;
        QTest::newRow("stored choice")
            << true << QStringList{"team", "holidays"} << "lena@example.com"
            << QStringList{"team", "holidays"} << false << true;
        // An empty stored choice is kept as it is: the primary calendar is not ticked in its
        // place, the warning shows and Save is off.
        QTest::newRow("empty list of ids")
            << true << QStringList() << "lena@example.com" << QStringList() << true << false;
        // Nothing is ticked here either, yet the warning stays off because the stored choice is
        // not empty. Save is still refused.
        QTest::newRow("ids no listed calendar has")
            << true << QStringList{"gone"} << "lena@example.com" << QStringList() << false << false;
    }

    void startingChoice()
    {
        QFETCH(bool, known);
        QFETCH(QStringList, ids);
        QFETCH(QString, name);
        QFETCH(QStringList, ticked);
        QFETCH(bool, warning);
        QFETCH(bool, canSave);
        PickerFixture fx(known ? std::optional(ids) : std::nullopt, pickerList);
        QVERIFY(fx.picker->isLoading());
        QVERIFY(!fx.picker->canSave());
        awaitTask(fx.picker->load());
        QVERIFY(!fx.picker->isLoading());
        QCOMPARE(fx.picker->accountName(), name);
        QCOMPARE(fx.picker->chosenIds(), ticked);
        QCOMPARE(fx.picker->showsNoneSelected(), warning);
        QCOMPARE(fx.picker->canSave(), canSave);
    }

    void saveStoresTheListedChoiceInListOrder()
    {
        // The stored id "gone" is in no listed calendar and drops out on save. Primary is ticked
        // last but stored first, giving primary, holidays.
        PickerFixture fx(QStringList{QStringLiteral("holidays"), QStringLiteral("gone")},
                         pickerList);
        awaitTask(fx.picker->load());
        QSignalSpy closed(fx.picker.get(), &GoogleCalendarPickerController::closeRequested);
        fx.picker->setTicked(QStringLiteral("primary"), true);
        fx.picker->save();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(fx.stored.size(), 1);
        QCOMPARE(fx.stored.first().first, QStringLiteral("g-1"));
        QCOMPARE(fx.stored.first().second,
                 (QStringList{QStringLiteral("primary"), QStringLiteral("holidays")}));
    }

    void untickingEverythingStopsSave()
    {
        PickerFixture fx(QStringList{QStringLiteral("team")}, pickerList);
        awaitTask(fx.picker->load());
        fx.picker->setTicked(QStringLiteral("team"), false);
        QVERIFY(fx.picker->showsNoneSelected());
        QVERIFY(!fx.picker->canSave());
        // Called although canSave is false: save has to refuse by itself and not rely on a
        // disabled button.
        fx.picker->save();
        QVERIFY(fx.stored.isEmpty());
        // Set up after the refused save, so the one signal counted belongs to cancel.
        QSignalSpy closed(fx.picker.get(), &GoogleCalendarPickerController::closeRequested);
        fx.picker->cancel();
        QCOMPARE(closed.size(), 1);
        QVERIFY(fx.stored.isEmpty());
    }

    void failedAndEmptyLoads()
    {
        // A failed read leaves nothing ticked, but it must not look like an empty choice, so the
        // warning stays off.
        PickerFixture failed(QStringList{QStringLiteral("team")}, std::nullopt);
        awaitTask(failed.picker->load());
        QVERIFY(failed.picker->loadFailed());
        QVERIFY(failed.picker->calendars().isEmpty());
        QVERIFY(!failed.picker->canSave());
        QVERIFY(!failed.picker->showsNoneSelected());

        // Here the read succeeds with no calendars: no failure is reported, and the empty choice
        // brings up the warning.
        PickerFixture empty(QStringList{}, QList<GoogleCalendarInfo>{});
        awaitTask(empty.picker->load());
        QVERIFY(!empty.picker->loadFailed());
        QVERIFY(empty.picker->showsNoneSelected());
        QVERIFY(!empty.picker->canSave());
    }

    void dotColours()
    {
        // A missing colour and one that cannot be parsed both give the same default, while
        // "#D50000" is used with full opacity added in front: 0xFFD50000.
        QCOMPARE(GoogleCalendarPickerController::dotColour(pickerList.at(1)), 0xFF4285F4u);
        QCOMPARE(GoogleCalendarPickerController::dotColour(pickerList.at(2)), 0xFFD50000u);
        QCOMPARE(GoogleCalendarPickerController::dotColour(
                     pickerCalendar(QStringLiteral("x"), QStringLiteral("not a colour"))),
                 0xFF4285F4u);
    }
};

WEXO_TEST_GUILESS_MAIN(TestGoogleCalendarPickerController)
#include "tst_google_calendar_picker_controller.moc"
