// Quick capture without widgets: what a typed line and the chips make of an entry, with the
// clock and zone pinned.
#include "app_state/app_state.h"
#include "await_task.h"
#include "board/store/board_store.h"
#include "capture/quick_capture_controller.h"
#include "settings/store/settings_store.h"
#include "test_registry.h"
#include "test_zones.h"
#include "time/scoped_clock.h"

#include <QTest>

using test_support::awaitTask;
using Focus = QuickCaptureController::Focus;

namespace {

// A moment in the pinned zone. Leaving out the time gives local midnight, the form in which due
// dates are expected.
QDateTime berlinAt(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), berlin);
}

// One window over a state: what it handed to the host, how often it closed, where it focused.
struct CaptureWindow
{
    // The callbacks capture this, so a window must stay where it was built and not be copied or
    // moved. Without a form the third callback is an empty function, which is how the controller
    // learns that there is nothing to switch to.
    explicit CaptureWindow(AppState &state, std::optional<Node> draft = std::nullopt,
                           bool withForm = true)
        : controller(state.board(), state.filters(), Translator::english(),
                     {[this](const Node &node) { created.append(node); }, [this] { ++closes; },
                      withForm ? std::function<void(const Node &)>(
                                     [this](const Node &node) { switched.append(node); })
                               : std::function<void(const Node &)>()},
                     std::move(draft))
    {
        QuickCaptureController::Hooks hooks;
        hooks.focus = [this](Focus focus) { focuses.append(focus); };
        // Answers at once, inside the call, with whatever pickAnswer holds. A test therefore sets
        // pickAnswer before it picks; nullopt plays a picker closed without a choice.
        hooks.pickDate = [this](const DatePickRequest &request,
                                QuickCaptureController::DateAnswer answer) {
            asked.append(request);
            answer(pickAnswer);
        };
        controller.setHooks(hooks);
    }

    // Built first and destroyed last, so the lists below do not exist while its constructor or
    // destructor runs. The callbacks that append to them must not fire in either.
    QuickCaptureController controller;
    QList<Node> created;
    QList<Node> switched;
    int closes = 0;
    QList<Focus> focuses;
    QList<DatePickRequest> asked;
    std::optional<QDate> pickAnswer;
};

// Keeps order and repeats, so comparing the result also checks the order of the menu.
QStringList valuesOf(const QList<QuickCaptureController::MenuItem> &items)
{
    QStringList values;
    for (const auto &item : items)
        values.append(item.value);
    return values;
}

QStringList idsOf(const QList<Project> &projects)
{
    QStringList ids;
    for (const Project &project : projects)
        ids.append(project.id);
    return ids;
}

} // namespace

class TestQuickCaptureController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theIssueLineMakesOneTask();
    void suggestions_data();
    void suggestions();
    void suggestionPickWritesTheProjectWord_data();
    void suggestionPickWritesTheProjectWord();
    void enterOnAnEmptyLine_data();
    void enterOnAnEmptyLine();
    void effortDefaultsAndNone();
    void chipsTakeTypedWordsOutOfTheLine_data();
    void chipsTakeTypedWordsOutOfTheLine();
    void noDateOnlyWhileADateIsInEffect();
    void datesAreCalendarDays_data();
    void datesAreCalendarDays();
    void pickedDate();
    void nextEntryResetsButKeepsTheProject();
    void idsDifferWithinOneMillisecond();
    void draftFillsTheWindowAndOnlyTheFirstEntry();
    void projectFilterIsTheStartingProject();
    void switchToFormHandsTheDraft();

private:
    void addProjects(const QList<Project> &projects);

    // Declared before the state, so the clock also outlives it when the members are destroyed
    // without cleanup().
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
};

void TestQuickCaptureController::init()
{
    // A Wednesday morning, so "tomorrow" is 13 March and every id starts from the same
    // millisecond. The clock comes first because the state should never see the real time.
    _clock = std::make_unique<ScopedClock>(berlinAt(2025, 3, 12, 9, 30), berlin);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
}

void TestQuickCaptureController::cleanup()
{
    // The reverse of init(): the state goes while the clock is still pinned.
    _state.reset();
    _clock.reset();
}

void TestQuickCaptureController::addProjects(const QList<Project> &projects)
{
    // Each project is awaited before the next is added, so they are stored in the order given. The
    // suggestion tests depend on that order.
    for (const Project &project : projects)
        awaitTask(_state->projects().addProject(project));
}

// Traces one line through all its tokens: "morgen" becomes 13 March at midnight, "30m" an estimate
// of 30 and "!!" two stars, which leaves "Steuer machen" as the title. The German word counts
// although the language is set to English.
void TestQuickCaptureController::theIssueLineMakesOneTask()
{
    CaptureWindow w(*_state);
    w.controller.setLine(QStringLiteral("Steuer machen morgen 30m !!"));
    // The argument says whether to close the window after the entry; false keeps it open for
    // another line.
    w.controller.submit(false);

    QCOMPARE(w.created.size(), 1);
    const Node &node = w.created.first();
    QCOMPARE(node.title, QStringLiteral("Steuer machen"));
    QCOMPARE(node.kind, QStringLiteral("task"));
    QCOMPARE(node.facets, QStringList{QStringLiteral("task")});
    QCOMPARE(node.status, QStringLiteral("open"));
    QCOMPARE(node.dueDate, std::optional(berlinAt(2025, 3, 13)));
    QCOMPARE(node.estimateMin, std::optional<qint64>(30));
    QCOMPARE(node.stars, 2);
    QVERIFY(!node.body);
    QVERIFY(!node.projectId && !node.project);
    // An id is "node-", the creation time in milliseconds and a further part after the dash. Only
    // the fixed beginning is checked, since the last part depends on what was created earlier in
    // the same process.
    QVERIFY(node.id.startsWith(QStringLiteral("node-") +
                               QString::number(berlinAt(2025, 3, 12, 9, 30).toMSecsSinceEpoch()) +
                               u'-'));
    QCOMPARE(node.createdAt, berlinAt(2025, 3, 12, 9, 30));
    // The window stays, empty and ready for the next line.
    QCOMPARE(w.closes, 0);
    QCOMPARE(w.controller.line(), QString());
    QCOMPARE(w.controller.entryCount(), 1);
    QCOMPARE(w.focuses.last(), Focus::line);
}

// Suggestions belong to the last word while it is still open. With seven projects a lone "#" stops
// at six; "#sh" fits Shopping and Shed, so both are offered; "#shop" fits one project alone and
// counts as chosen, so nothing is left to offer.
void TestQuickCaptureController::suggestions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("a lone # offers the first six")
        << "Buy milk #" << QStringList{"p1", "p2", "p3", "p4", "p5", "p6"};
    QTest::newRow("a prefix offers its matches") << "Buy milk #sh" << QStringList{"p1", "p2"};
    QTest::newRow("a matched project offers none") << "Buy #shop" << QStringList{};
    QTest::newRow("only the last word counts") << "#sh milk" << QStringList{};
    QTest::newRow("no match, no chips") << "#zzz" << QStringList{};
}

void TestQuickCaptureController::suggestions()
{
    QFETCH(QString, line);
    QFETCH(QStringList, ids);
    addProjects({Project("p1", "Shopping"), Project("p2", "Shed"), Project("p3", "Home Office"),
                 Project("p4", "Garden"), Project("p5", "Taxes"), Project("p6", "Car"),
                 Project("p7", "Music")});
    CaptureWindow w(*_state);
    w.controller.setLine(line);
    QCOMPARE(idsOf(w.controller.effective().suggestions), ids);
}

// The picked name replaces the typed word without its inner blanks, so that it stays one word:
// "Home Office" is written as "#HomeOffice". Blanks typed after the word shrink to a single one,
// ready for the next word.
void TestQuickCaptureController::suggestionPickWritesTheProjectWord_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("project");
    QTest::newRow("tab takes the first") << "Buy milk #sh"
                                         << "Buy milk #Shopping "
                                         << "p1";
    QTest::newRow("blanks leave the name") << "Call #home  "
                                           << "Call #HomeOffice "
                                           << "p3";
    // "#shop" fits both Shopping and Shopping List, so it stays open until a pick. The written
    // "#Shopping" is still a beginning of the longer name, yet it resolves to p1 because a full
    // match wins.
    QTest::newRow("an ambiguous full name") << "#shop"
                                            << "#Shopping "
                                            << "p1";
    QTest::newRow("the only word") << "#"
                                   << "#Shopping "
                                   << "p1";
}

void TestQuickCaptureController::suggestionPickWritesTheProjectWord()
{
    QFETCH(QString, line);
    QFETCH(QString, written);
    QFETCH(QString, project);
    addProjects({Project("p1", "Shopping"), Project("p2", "Shed"), Project("p3", "Home Office"),
                 Project("p4", "Homework"), Project("p5", "Shopping List")});
    CaptureWindow w(*_state);
    w.controller.setLine(line);
    QVERIFY(w.controller.pickFirstSuggestion());
    QCOMPARE(w.controller.line(), written);
    // The cursor goes behind the added blank, so typing goes on with a new word instead of
    // lengthening the project name.
    QCOMPARE(w.controller.cursor(), written.size());
    QCOMPARE(w.controller.effective().projectId, std::optional<QString>(project));
    QVERIFY(w.controller.effective().suggestions.isEmpty());
    // The written word now names a project, so there is nothing left to pick and a second call
    // reports false.
    QVERIFY(!w.controller.pickFirstSuggestion());
}

// An empty line closes the window if closing was asked for or an entry was already made. Only the
// remaining case keeps it open and puts the focus back in the line.
void TestQuickCaptureController::enterOnAnEmptyLine_data()
{
    QTest::addColumn<bool>("afterAnEntry");
    QTest::addColumn<bool>("close");
    QTest::addColumn<int>("closes");
    QTest::newRow("Enter before any entry refocuses") << false << false << 0;
    QTest::newRow("Enter after an entry closes") << true << false << 1;
    QTest::newRow("Ctrl+Enter before any entry closes") << false << true << 1;
    QTest::newRow("Ctrl+Enter after an entry closes") << true << true << 1;
}

void TestQuickCaptureController::enterOnAnEmptyLine()
{
    QFETCH(bool, afterAnEntry);
    QFETCH(bool, close);
    QFETCH(int, closes);
    CaptureWindow w(*_state);
    if (afterAnEntry) {
        w.controller.setLine(QStringLiteral("First"));
        w.controller.submit(false);
    }
    // Forgets the focus requests of the setup, so the comparison below sees only what the empty
    // submit asked for.
    w.focuses.clear();
    // Words that are all tokens leave no title either.
    w.controller.setLine(QStringLiteral("  30m !! "));
    w.controller.submit(close);
    // The count must not grow: a line without a title creates nothing, even when the window
    // closes.
    QCOMPARE(w.created.size(), afterAnEntry ? 1 : 0);
    QCOMPARE(w.closes, closes);
    if (closes == 0)
        QCOMPARE(w.focuses, QList<Focus>{Focus::line});
}

// An effort has three states: untouched gives 30 minutes, a chosen length gives that length, and 0
// means expressly none. Zero never reaches the entry as a number; the estimate stays unset.
void TestQuickCaptureController::effortDefaultsAndNone()
{
    CaptureWindow w(*_state);
    QCOMPARE(w.controller.effective().effort, std::optional<qint64>(30));
    const auto menu = w.controller.effortMenu();
    // Values are minutes as text. The item with neither value nor label separates the lengths from
    // "0", the choice of no effort.
    QCOMPARE(valuesOf(menu),
             (QStringList{"15", "30", "45", "60", "90", "120", "180", "240", "", "0"}));
    QStringList labels;
    for (const auto &item : menu)
        labels.append(item.label);
    QCOMPARE(labels, (QStringList{"15 min", "30 min", "45 min", "1 h", "1 h 30", "2 h", "3 h",
                                  "4 h", "", "No effort"}));
    // The effort in effect is the bold one, here the default of 30 at index 1.
    QVERIFY(menu[1].bold);
    QVERIFY(menu.last().muted);

    w.controller.overrideEffort(0);
    QCOMPARE(w.controller.effective().effort, std::nullopt);
    w.controller.setLine(QStringLiteral("Read"));
    w.controller.submit(false);
    QVERIFY(!w.created.first().estimateMin);
    // The next entry starts from 30 minutes again.
    QCOMPARE(w.controller.effective().effort, std::optional<qint64>(30));
}

// The chip column reads "kind:value". A chip removes the typed word it competes with, or that word
// would stay in the line and contradict it: "Plan 2h trip" with effort:45 becomes "Plan trip "
// with 45 minutes. The line gains a closing blank only when a word was removed and text remains,
// so "Run 5k" stays unchanged and "!!!" becomes empty.
void TestQuickCaptureController::chipsTakeTypedWordsOutOfTheLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("stars");
    QTest::addColumn<bool>("goal");
    QTest::addColumn<std::optional<qint64>>("effort");
    QTest::addColumn<std::optional<QString>>("project");
    QTest::newRow("!! then one star")
        << "Pay rent !!"
        << "stars:1"
        << "Pay rent " << 1 << false << std::optional<qint64>(30) << std::optional<QString>();
    QTest::newRow("the kind chip drops goal:")
        << "goal: Run 5k"
        << "goal"
        << "Run 5k " << 0 << false << std::optional<qint64>(30) << std::optional<QString>();
    QTest::newRow("goal: glued to a word")
        << "Goal:Run fast"
        << "goal"
        << "Run fast " << 0 << false << std::optional<qint64>(30) << std::optional<QString>();
    QTest::newRow("the kind chip makes a goal")
        << "Run 5k"
        << "goal"
        << "Run 5k" << 0 << true << std::optional<qint64>(30) << std::optional<QString>();
    QTest::newRow("an effort chip over a typed one")
        << "Plan 2h trip"
        << "effort:45"
        << "Plan trip " << 0 << false << std::optional<qint64>(45) << std::optional<QString>();
    QTest::newRow("no project over a typed one")
        << "Milk #shop"
        << "project:"
        << "Milk " << 0 << false << std::optional<qint64>(30) << std::optional<QString>();
    QTest::newRow("nothing left leaves an empty line")
        << "!!!"
        << "stars:0"
        << "" << 0 << false << std::optional<qint64>(30) << std::optional<QString>();
}

void TestQuickCaptureController::chipsTakeTypedWordsOutOfTheLine()
{
    QFETCH(QString, line);
    QFETCH(QString, chip);
    QFETCH(QString, after);
    QFETCH(int, stars);
    QFETCH(bool, goal);
    QFETCH(std::optional<qint64>, effort);
    QFETCH(std::optional<QString>, project);
    addProjects({Project("p1", "Shopping")});
    CaptureWindow w(*_state);
    w.controller.setLine(line);
    const QString kind = chip.section(u':', 0, 0);
    // Everything after the first colon. It is empty both for "goal", which has no colon, and for
    // "project:", where empty means that no project is wanted.
    const QString value = chip.section(u':', 1);
    if (kind == QLatin1String("stars"))
        w.controller.overrideStars(value.toInt());
    else if (kind == QLatin1String("goal"))
        w.controller.overrideGoal(!w.controller.effective().goal);
    else if (kind == QLatin1String("effort"))
        w.controller.overrideEffort(value.toLongLong());
    else
        w.controller.overrideProject(value.isEmpty() ? std::nullopt
                                                     : std::optional<QString>(value));
    QCOMPARE(w.controller.line(), after);
    QCOMPARE(w.controller.cursor(), after.size());
    const QuickCaptureController::Effective e = w.controller.effective();
    QCOMPARE(e.stars, stars);
    QCOMPARE(e.goal, goal);
    QCOMPARE(e.kind, goal ? QStringLiteral("goal") : QStringLiteral("task"));
    QCOMPARE(e.effort, effort);
    // The line "Milk #shop" would give p1 by itself, so an empty result here shows that choosing
    // no project also removed the typed word.
    QCOMPARE(e.projectId, project);
    QCOMPARE(w.focuses.last(), Focus::line);
}

// The choice to clear the date appears for a typed date as well as a picked one, and goes away
// again once no date is left.
void TestQuickCaptureController::noDateOnlyWhileADateIsInEffect()
{
    CaptureWindow w(*_state);
    const QStringList plain{"today", "tomorrow", "next_week", "pick"};
    const QStringList withNone = plain + QStringList{"", "none"};
    QCOMPARE(valuesOf(w.controller.dateMenu()), plain);
    w.controller.setLine(QStringLiteral("Call mum freitag"));
    QCOMPARE(valuesOf(w.controller.dateMenu()), withNone);
    // Clearing has to take "freitag" out of the line too, otherwise the word would bring the date
    // straight back.
    w.controller.pickDate(QStringLiteral("none"));
    QCOMPARE(w.controller.line(), QStringLiteral("Call mum "));
    QCOMPARE(w.controller.effective().date, std::nullopt);
    QCOMPARE(valuesOf(w.controller.dateMenu()), plain);
    w.controller.pickDate(QStringLiteral("today"));
    QCOMPARE(w.controller.effective().date, std::optional(QDate(2025, 3, 12)));
    QCOMPARE(valuesOf(w.controller.dateMenu()), withNone);
    QVERIFY(w.controller.dateMenu().last().muted);
}

// Checks that relative choices count days in the calendar and end at local midnight, whatever the
// length of the day between. The times of day vary to show that the hour of entry does not matter.
void TestQuickCaptureController::datesAreCalendarDays_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QDateTime>("due");
    // The clocks change on both Sundays: midnight + 24 h would land on 23:00 or 01:00.
    QTest::newRow("tomorrow, spring change")
        << berlinAt(2025, 3, 30, 0, 30) << "tomorrow" << berlinAt(2025, 3, 31);
    QTest::newRow("next week, spring change")
        << berlinAt(2025, 3, 30, 23, 30) << "next_week" << berlinAt(2025, 3, 31);
    QTest::newRow("tomorrow, autumn change")
        << berlinAt(2025, 10, 26, 0, 30) << "tomorrow" << berlinAt(2025, 10, 27);
    QTest::newRow("next week, autumn change")
        << berlinAt(2025, 10, 26, 12) << "next_week" << berlinAt(2025, 10, 27);
    // "Next week" means the coming Monday, so from a Sunday it is the very next day. A Monday does
    // not count as its own next week: 24 March gives 31 March.
    QTest::newRow("next week from a Monday is a week on")
        << berlinAt(2025, 3, 24, 8) << "next_week" << berlinAt(2025, 3, 31);
    QTest::newRow("today, spring change")
        << berlinAt(2025, 3, 30, 22) << "today" << berlinAt(2025, 3, 30);
}

void TestQuickCaptureController::datesAreCalendarDays()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, choice);
    QFETCH(QDateTime, due);
    // Moved before the window exists, so everything the window reads from the clock belongs to the
    // same day.
    _clock->setNow(now);
    CaptureWindow w(*_state);
    w.controller.setLine(QStringLiteral("Water plants"));
    w.controller.pickDate(choice);
    w.controller.submit(false);
    QCOMPARE(w.created.first().dueDate, std::optional(due));
    // Equal QDateTime values only share an instant. This also checks that the stored value reads
    // 00:00 in its own zone.
    QCOMPARE(w.created.first().dueDate->time(), QTime(0, 0));
}

// Covers a picker closed without an answer, then a chosen day, then reopening. The offered range
// runs from one year before today to two years after.
void TestQuickCaptureController::pickedDate()
{
    CaptureWindow w(*_state);
    w.controller.setLine(QStringLiteral("Dentist"));
    w.pickAnswer = std::nullopt;
    w.controller.pickDate(QStringLiteral("pick"));
    QCOMPARE(w.asked.size(), 1);
    QCOMPARE(w.asked[0].initial, QDate(2025, 3, 12));
    QCOMPARE(w.asked[0].first, QDate(2024, 3, 12));
    QCOMPARE(w.asked[0].last, QDate(2027, 3, 12));
    // An empty answer changes nothing, and the focus still returns to the line so that typing can
    // go on.
    QCOMPARE(w.controller.effective().date, std::nullopt);
    QCOMPARE(w.focuses.last(), Focus::line);

    w.pickAnswer = QDate(2025, 4, 2);
    w.controller.pickDate(QStringLiteral("pick"));
    QCOMPARE(w.controller.effective().date, w.pickAnswer);
    // The picker opens on the chosen day next time.
    w.controller.pickDate(QStringLiteral("pick"));
    QCOMPARE(w.asked.last().initial, QDate(2025, 4, 2));
}

// The first entry sets every property, so anything left over would show in the second, which is a
// bare word. Only the project is meant to carry over: "#garden" is typed once, yet both entries
// belong to p2.
void TestQuickCaptureController::nextEntryResetsButKeepsTheProject()
{
    addProjects({Project("p1", "Shopping"), Project("p2", "Garden")});
    CaptureWindow w(*_state);
    w.controller.setLine(QStringLiteral("goal: Tomatoes #garden !!! 2h morgen"));
    w.controller.setDetails(QStringLiteral("  seeds first  "));
    w.controller.showDetails();
    w.controller.submit(false);
    w.controller.setLine(QStringLiteral("Compost"));
    w.controller.submit(false);

    QCOMPARE(w.created.size(), 2);
    // References into the list, safe to hold because nothing is submitted after this point;
    // another entry could move the nodes.
    const Node &first = w.created[0];
    const Node &second = w.created[1];
    QCOMPARE(first.kind, QStringLiteral("goal"));
    // Details are trimmed at both ends before they become the body.
    QCOMPARE(first.body, std::optional<QString>("seeds first"));
    QCOMPARE(first.project, std::optional<QString>("Garden"));
    QVERIFY(first.id != second.id);
    QCOMPARE(second.projectId, std::optional<QString>("p2"));
    QCOMPARE(second.project, std::optional<QString>("Garden"));
    QCOMPARE(second.kind, QStringLiteral("task"));
    QCOMPARE(second.stars, 0);
    QCOMPARE(second.estimateMin, std::optional<qint64>(30));
    QVERIFY(!second.dueDate);
    QVERIFY(!second.body);
    QVERIFY(!w.controller.detailsShown());
    QCOMPARE(w.controller.entryCount(), 2);
}

// The pinned clock gives all four entries the same time, so only the last part of the id can tell
// them apart. The first window is gone before the second is built, so the count has to live
// outside the window.
void TestQuickCaptureController::idsDifferWithinOneMillisecond()
{
    // Two windows in the same millisecond: a count per window would repeat "-0".
    QStringList ids;
    for (int window = 0; window < 2; ++window) {
        CaptureWindow w(*_state);
        for (const char *title : {"One", "Two"}) {
            w.controller.setLine(QString::fromLatin1(title));
            w.controller.submit(false);
        }
        for (const Node &node : std::as_const(w.created))
            ids.append(node.id);
    }
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 4);
}

// A draft brings two kinds of values: those the window shows, such as title, stars and effort, and
// those it has no chip for, such as deadline, recurrence and goal target. The second kind must
// reach the first entry unchanged and then be dropped.
void TestQuickCaptureController::draftFillsTheWindowAndOnlyTheFirstEntry()
{
    addProjects({Project("p1", "Shopping")});
    Node draft(QStringLiteral("draft"), QStringLiteral("Quarterly report"), QStringLiteral("goal"));
    draft.projectId = QStringLiteral("p1");
    draft.stars = 3;
    draft.estimateMin = 90;
    // Given at 15:00 on purpose: the window works with days, so the entry comes out at midnight of
    // 20 March.
    draft.dueDate = berlinAt(2025, 3, 20, 15);
    draft.body = QStringLiteral("Numbers from Lena");
    draft.deadline = berlinAt(2025, 3, 28);
    draft.deadlineTime = QStringLiteral("17:00");
    draft.reminderDays = 2;
    draft.recurrenceFreq = QStringLiteral("monthly");
    draft.recurrenceInterval = 3;
    draft.hardStart = true;
    draft.goalMode = QStringLiteral("metric");
    draft.goalTarget = 12;

    CaptureWindow w(*_state, draft);
    // The title arrives with a closing blank, so words typed next do not stick to it.
    QCOMPARE(w.controller.line(), QStringLiteral("Quarterly report "));
    QCOMPARE(w.controller.details(), QStringLiteral("Numbers from Lena"));
    QVERIFY(w.controller.detailsShown());
    const QuickCaptureController::Effective e = w.controller.effective();
    QVERIFY(e.goal);
    QCOMPARE(e.projectId, std::optional<QString>("p1"));
    QCOMPARE(e.stars, 3);
    QCOMPARE(e.effort, std::optional<qint64>(90));
    QCOMPARE(e.date, std::optional(QDate(2025, 3, 20)));

    w.controller.submit(false);
    // Typed as a goal again, so the missing goal mode and target below come from the reset and not
    // from the entry being a task.
    w.controller.setLine(QStringLiteral("goal: Annual report"));
    w.controller.submit(false);
    const Node &first = w.created[0];
    QCOMPARE(first.deadline, draft.deadline);
    QCOMPARE(first.deadlineTime, draft.deadlineTime);
    QCOMPARE(first.reminderDays, std::optional<qint64>(2));
    QCOMPARE(first.recurrenceFreq, std::optional<QString>("monthly"));
    QCOMPARE(first.recurrenceInterval, 3);
    QVERIFY(first.hardStart);
    QCOMPARE(first.goalMode, std::optional<QString>("metric"));
    QCOMPARE(first.goalTarget, std::optional<double>(12));
    QCOMPARE(first.dueDate, std::optional(berlinAt(2025, 3, 20)));
    const Node &second = w.created[1];
    QVERIFY(!second.deadline && !second.deadlineTime && !second.reminderDays);
    QVERIFY(!second.recurrenceFreq);
    // Without a draft the recurrence falls back to an interval of 1 counted from the due date.
    QCOMPARE(second.recurrenceInterval, 1);
    QCOMPARE(second.recurrenceAnchor, QStringLiteral("due_date"));
    QVERIFY(!second.hardStart);
    QVERIFY(!second.goalMode && !second.goalTarget);
    // The project of the draft stays for later entries, just as a typed one does.
    QCOMPARE(second.projectId, std::optional<QString>("p1"));
}

void TestQuickCaptureController::projectFilterIsTheStartingProject()
{
    addProjects({Project("p1", "Shopping"), Project("p2", "Garden")});
    _state->filters().toggleProjectFilter(QStringLiteral("p2"));
    // The temporary window lives until the whole comparison is done, so reading its controller
    // here is valid.
    QCOMPARE(CaptureWindow(*_state).controller.effective().projectId, std::optional<QString>("p2"));
    // Adds p1 beside p2. With two projects in the filter there is no single one to start from, so
    // the window starts with none.
    _state->filters().toggleProjectFilter(QStringLiteral("p1"));
    QCOMPARE(CaptureWindow(*_state).controller.effective().projectId, std::nullopt);
}

// Switching passes on what has been entered so far as a node with the fixed id "draft" and creates
// nothing. The tokens are already read: "1h" arrives as 60 minutes and is gone from the title.
void TestQuickCaptureController::switchToFormHandsTheDraft()
{
    CaptureWindow w(*_state);
    w.controller.setLine(QStringLiteral("Plan trip 1h"));
    w.controller.switchToForm();
    QCOMPARE(w.switched.size(), 1);
    QCOMPARE(w.switched[0].id, QStringLiteral("draft"));
    QCOMPARE(w.switched[0].title, QStringLiteral("Plan trip"));
    QCOMPARE(w.switched[0].estimateMin, std::optional<qint64>(60));
    QVERIFY(w.created.isEmpty());

    CaptureWindow noForm(*_state, std::nullopt, false);
    QVERIFY(!noForm.controller.canSwitchToForm());
    // Calling it without a form does nothing, so a caller need not ask canSwitchToForm() first.
    noForm.controller.switchToForm();
    QVERIFY(noForm.switched.isEmpty());
}

WEXO_TEST_GUILESS_MAIN(TestQuickCaptureController)
#include "tst_quick_capture_controller.moc"
