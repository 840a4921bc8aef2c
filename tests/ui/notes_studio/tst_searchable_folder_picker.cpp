// The folder picker: which folders a query lists and whether it offers a new one, its size in
// small and large windows, the marked row and counts, and the create row that waits for the
// folder to be stored before it picks.
#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "fed_kit_look.h"
#include "framing/kit_window_stack.h"
#include "look/kit_motion.h"
#include "notes/notes_store.h"
#include "notes_studio/show_searchable_folder_picker.h"
#include "settings/store/settings_store.h"
#include "widget_test_environment.h"

#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QTest>

namespace {

// Uses the id as the second constructor argument too. Passing std::nullopt leaves the note without
// an area, and the picker counts such a note under General Notes.
Node folderPickerNote(const QString &id, std::optional<QString> area)
{
    Node note(id, id, QStringLiteral("note"));
    note.area = std::move(area);
    return note;
}

} // namespace

// A folder's write that ends only when the test says so.
class HeldFolderWrite : public QObject
{
    Q_OBJECT

public:
    QStringList asked;

    // A QCoro task runs at once up to its first co_await, so the name is in asked as soon as the
    // call returns its pending task. One emit of released() resumes every add() still waiting. The
    // object must outlive those waits, since the coroutine uses it through this.
    QCoro::Task<> add(QString name)
    {
        asked.append(name);
        co_await qCoro(this, &HeldFolderWrite::released);
    }

signals:
    void released();
};

class TestSearchableFolderPicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listing_data();
    void listing();
    void createLabels();
    void contentSize_data();
    void contentSize();
    void rowsMarkTheCurrentFolderAndCountItsNotes();
    void rowPicksAndCloses();
    void createRowWaitsForTheFolderThenPicks();
    void closingPicksNothing();

private:
    SearchableFolderPicker *open(const QString &current);

    // Declared in order of dependence: the look is built on the state, and a picker opened in the
    // window works on the state's notes. Members are destroyed in reverse, which matches
    // cleanup().
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    std::unique_ptr<QWidget> _window;
    QStringList _picked;
};

void TestSearchableFolderPicker::init()
{
    // Tests read sizes and stack depth right after a click, without waiting, so motion is switched
    // off before anything is shown.
    kit_motion::setEnabled(false);
    _state = std::make_unique<AppState>(AppStateOptions{});
    _state->settings().setLanguage(QStringLiteral("en"));
    _look = std::make_unique<test_support::FedKitLook>(*_state);
    // Gives two notes in Work, one in Homework and one without an area. The last node has Work
    // only in its text and no area, so it must not raise the count of Work to 3.
    board_fixture::seedNodes(
        _state->board(),
        NodeList::fromNodes({folderPickerNote(QStringLiteral("a"), QStringLiteral("Work")),
                             folderPickerNote(QStringLiteral("b"), QStringLiteral("Work")),
                             folderPickerNote(QStringLiteral("c"), std::nullopt),
                             folderPickerNote(QStringLiteral("d"), QStringLiteral("Homework")),
                             Node(QStringLiteral("task"), QStringLiteral("Task in Work"))}));
    _window = std::make_unique<QWidget>();
    _window->resize(1200, 900);
    _window->show();
    // The focus check needs an active window, because QApplication::focusWidget() is null while
    // the application has none.
    QVERIFY(QTest::qWaitForWindowActive(_window.get()));
    // Qt Test runs all tests and data rows on one object, so picks from the previous run would
    // still be here.
    _picked.clear();
}

void TestSearchableFolderPicker::cleanup()
{
    // The window goes first because a picker inside it may still use the state's notes; the look
    // goes before the state it was built on.
    _window.reset();
    _look.reset();
    _state.reset();
}

// Every picker opened here appends to the same _picked, so a test that opens two sees the picks of
// both, in order. The names in current only decide which row is marked.
SearchableFolderPicker *TestSearchableFolderPicker::open(const QString &current)
{
    return show_searchable_folder_picker::showSearchableFolderPicker(
        _window.get(), _state->notes(), false, Translator::english(),
        [this](const QString &name) { _picked.append(name); }, current);
}

// An empty creatable means that no new folder is offered. Column names and types must match the
// QFETCH and QTEST calls in listing().
void TestSearchableFolderPicker::listing_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("matches");
    QTest::addColumn<QString>("creatable");
    const QStringList folders{QStringLiteral("General Notes"), QStringLiteral("Work"),
                              QStringLiteral("Homework")};
    QTest::newRow("empty lists all") << QString() << folders << QString();
    QTest::newRow("blanks list all") << QStringLiteral("  ") << folders << QString();
    // The query equals a listed folder apart from case, which is enough to withhold the offer.
    QTest::newRow("any case, no offer")
        << QStringLiteral("general notes") << QStringList{QStringLiteral("General Notes")}
        << QString();
    // Matching ignores case and looks inside names: "Wor" starts Work and also sits in Homework.
    // Neither name equals it, so it can still be created.
    QTest::newRow("part of two") << QStringLiteral("Wor")
                                 << QStringList{QStringLiteral("Work"), QStringLiteral("Homework")}
                                 << QStringLiteral("Wor");
    QTest::newRow("blanks around a new name")
        << QStringLiteral(" X ") << QStringList() << QStringLiteral("X");
    // Trimmed to "work", the query still matches both folders by part, but it now equals Work
    // apart from case, so nothing is offered.
    QTest::newRow("existing name with blanks")
        << QStringLiteral(" work ")
        << QStringList{QStringLiteral("Work"), QStringLiteral("Homework")} << QString();
}

// Calls the static function with a fixed folder list, so the result depends neither on the seeded
// notes nor on an open picker.
void TestSearchableFolderPicker::listing()
{
    QFETCH(QString, query);
    const SearchableFolderPicker::Listing shown = SearchableFolderPicker::listing(
        {QStringLiteral("General Notes"), QStringLiteral("Work"), QStringLiteral("Homework")},
        query);
    QTEST(shown.matches, "matches");
    QTEST(shown.creatable, "creatable");
}

void TestSearchableFolderPicker::createLabels()
{
    QCOMPARE(SearchableFolderPicker::createLabel(QStringLiteral("Wor"), Translator::german()),
             QStringLiteral("Neuen Ordner „Wor“ erstellen"));
    QCOMPARE(SearchableFolderPicker::createLabel(QStringLiteral("Wor"), Translator::english()),
             QStringLiteral("Create folder \"Wor\""));
}

// The small window gets 280 by 300 and the large one stops at 380 by 420. For 400 by 600 both
// sides lie between those values, 352 and 360, so this row shows the size following the window.
void TestSearchableFolderPicker::contentSize_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("content");
    QTest::newRow("small window") << QSize(300, 400) << QSize(280, 300);
    QTest::newRow("in between") << QSize(400, 600) << QSize(352, 360);
    QTest::newRow("large window") << QSize(1600, 1000) << QSize(380, 420);
}

// Checks the calculation first and then the widget really laid out, so a picker that ignored
// sizeFor() would fail. The window is resized before opening, so that the picker opens into the
// new size.
void TestSearchableFolderPicker::contentSize()
{
    QFETCH(QSize, window);
    QTEST(SearchableFolderPicker::sizeFor(window), "content");
    _window->resize(window);
    SearchableFolderPicker *picker = open(QString());
    QTEST(picker->findChild<QWidget *>(QStringLiteral("content"))->size(), "content");
}

void TestSearchableFolderPicker::rowsMarkTheCurrentFolderAndCountItsNotes()
{
    SearchableFolderPicker *picker = open(QStringLiteral("Work"));
    QCOMPARE(QApplication::focusWidget(), picker->searchField());
    QCOMPARE(picker->shownFolders(),
             (QStringList{QStringLiteral("General Notes"), QStringLiteral("Work"),
                          QStringLiteral("Homework")}));
    QCOMPARE(picker->markedFolder(), QStringLiteral("Work"));
    // Notes a and b make the 2; the 1 for General Notes is note c, which has no area.
    QCOMPARE(picker->countText(QStringLiteral("Work")), QStringLiteral("2 notes"));
    QCOMPARE(picker->countText(QStringLiteral("General Notes")), QStringLiteral("1 notes"));
    QVERIFY(!picker->createRow());

    // Counts do not follow the query; a query of blanks lists all and offers nothing.
    QTest::keyClicks(picker->searchField(), QStringLiteral("home"));
    QCOMPARE(picker->shownFolders(), QStringList{QStringLiteral("Homework")});
    QCOMPARE(picker->countText(QStringLiteral("Homework")), QStringLiteral("1 notes"));
    QVERIFY(picker->createRow());
    // setText() replaces "home" and emits textChanged but not textEdited, so the list has to
    // follow changes made by code as well as typing.
    picker->searchField()->setText(QStringLiteral("  "));
    QCOMPARE(picker->shownFolders().size(), 3);
    QVERIFY(!picker->createRow());

    // A current folder that is not listed marks nothing.
    KitWindowStack::of(_window.get())->close();
    SearchableFolderPicker *other = open(QStringLiteral("Elsewhere"));
    QCOMPARE(other->markedFolder(), QString());
    QVERIFY(!other->findChild<QWidget *>(QStringLiteral("currentFolder")));
}

void TestSearchableFolderPicker::rowPicksAndCloses()
{
    SearchableFolderPicker *picker = open(QStringLiteral("Work"));
    // Row 2 of the unfiltered list is Homework, so the click picks a folder other than the marked
    // Work.
    QTest::mouseClick(picker->rowWidgets().at(2), Qt::LeftButton);
    QCOMPARE(_picked, QStringList{QStringLiteral("Homework")});
    QCOMPARE(KitWindowStack::of(_window.get())->depth(), 0);
}

void TestSearchableFolderPicker::createRowWaitsForTheFolderThenPicks()
{
    // The lambdas below hold this by reference and pending adds wait on its signal, so each round
    // releases its write before the test ends.
    HeldFolderWrite write;
    SearchableFolderPicker *picker = open(QStringLiteral("Work"));
    // Set before the click that uses it, and again in the second round, because each open() shows
    // a new picker.
    picker->addFolder = [&write](QString name) { return write.add(std::move(name)); };
    QTest::keyClicks(picker->searchField(), QStringLiteral("  Recipes "));
    QVERIFY(picker->createRow());
    QTest::mouseClick(picker->createRow()->findChild<QWidget *>(QStringLiteral("createFolder")),
                      Qt::LeftButton);
    // The typed "  Recipes " reaches the store without its blanks. Until the release nothing is
    // picked and the picker stays on the stack, at depth 1.
    QCOMPARE(write.asked, QStringList{QStringLiteral("Recipes")});
    QVERIFY(_picked.isEmpty());
    QCOMPARE(KitWindowStack::of(_window.get())->depth(), 1);
    emit write.released();
    // Retries while the event loop runs, since the pick need not arrive within the emit itself.
    QTRY_COMPARE(_picked, QStringList{QStringLiteral("Recipes")});
    QCOMPARE(KitWindowStack::of(_window.get())->depth(), 0);

    // Closed while the folder is stored: the pick still arrives afterwards.
    picker = open(QString());
    picker->addFolder = [&write](QString name) { return write.add(std::move(name)); };
    picker->searchField()->setText(QStringLiteral("Travel"));
    QTest::mouseClick(picker->createRow()->findChild<QWidget *>(QStringLiteral("createFolder")),
                      Qt::LeftButton);
    QTest::keyClick(picker->searchField(), Qt::Key_Escape);
    QCOMPARE(KitWindowStack::of(_window.get())->depth(), 0);
    emit write.released();
    // _picked is not cleared between the rounds, so Recipes is still in front of Travel.
    QTRY_COMPARE(_picked, (QStringList{QStringLiteral("Recipes"), QStringLiteral("Travel")}));
}

void TestSearchableFolderPicker::closingPicksNothing()
{
    SearchableFolderPicker *picker = open(QStringLiteral("Work"));
    QTest::mouseClick(picker->findChild<QWidget *>(QStringLiteral("close")), Qt::LeftButton);
    QCOMPARE(KitWindowStack::of(_window.get())->depth(), 0);
    QVERIFY(_picked.isEmpty());
    // The state's own folder store: the create row adds the folder and picks it.
    picker = open(QString());
    // addFolder is left as the picker came, so this goes through the real store. No seeded note
    // lies in Garden, so finding it in noteFolders() shows that a folder without notes was added.
    picker->searchField()->setText(QStringLiteral(" Garden "));
    QTest::mouseClick(picker->createRow()->findChild<QWidget *>(QStringLiteral("createFolder")),
                      Qt::LeftButton);
    QTRY_COMPARE(_picked, QStringList{QStringLiteral("Garden")});
    QVERIFY(_state->notes().noteFolders().contains(QStringLiteral("Garden")));
}

// The .moc include below is needed because the Q_OBJECT classes are defined in this .cpp and not
// in a header.
WEXO_WIDGET_TEST_MAIN(TestSearchableFolderPicker)
#include "tst_searchable_folder_picker.moc"
