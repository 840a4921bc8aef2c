// The home page's notes section: it shows the studio, the top bar's search filters it, and a
// card's task line returns to the board with the task selected.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "board/store/board_store.h"
#include "detail/detail_sidebar.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_board_area.h"
#include "home/home_page.h"
#include "notes_fixtures.h"
#include "notes_studio/notes_card_flow.h"
#include "notes_studio/notes_studio_section.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_modal.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

using test_support::studioNote;

// Drives a whole HomePage over a seeded board holding one task and one note that has the task as
// its parent. The tests steer through the page's controller and the settings, and read the outcome
// from the widgets the page then shows. Clock, state and look are made anew for each test in
// init() and taken down in reverse in cleanup(). Checks on redrawn widgets mostly wait with QTRY,
// as a redraw may come only after the event loop has run.
class TestNotesHomeSection : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _clock =
            std::make_unique<ScopedClock>(utc(QStringLiteral("2026-01-05T09:00:00.000Z")), berlin);
        _state = std::make_unique<AppState>(AppStateOptions{});
        _state->settings().setLanguage(QStringLiteral("en"));
        _look = std::make_unique<test_support::FedKitLook>(*_state);
    }
    void cleanup()
    {
        // The look was built from the state, so it goes before it; the clock goes last, so the
        // state never runs without the fixed time.
        _look.reset();
        _state.reset();
        _clock.reset();
    }
    void homePageShowsTheStudioAndItsSearch();
    void aLanguageOrModeSwitchRedrawsEveryOpenScreen();

private:
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
};

void TestNotesHomeSection::homePageShowsTheStudioAndItsSearch()
{
    Node task(QStringLiteral("t"), QStringLiteral("Write the offer"));
    Node note = studioNote("n", "Offer notes", std::nullopt, "draft");
    note.parentId = QStringLiteral("t");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({task, note}));
    FileDropHub hub;
    HomePage page(*_state, HomePage::Inputs{.dropHub = &hub});
    page.controller().isAdmin = [] { return false; };
    page.resize(1200, 800);
    page.show();
    // The studio is switched on while the page is already shown, so the page has to take up the
    // setting without being built anew.
    _state->settings().features().setEnableNotesStudio(true);
    page.controller().showNotes();
    QCOMPARE(page.controller().shownSection(), QStringLiteral("notes"));
    auto *section = page.shownBody()->findChild<NotesStudioSection *>();
    QVERIFY(section && section->isVisible());
    QCOMPARE(section->shownNotes().size(), 1);
    // The query reaches the section through the controller. Neither "Offer notes" nor "draft"
    // contains "nothing", so the single note drops out.
    page.controller().setNotesQuery(QStringLiteral("nothing"));
    QCOMPARE(section->searchText(), QStringLiteral("nothing"));
    QCOMPARE(section->shownNotes().size(), 0);
    // An empty query brings the card back; without it there would be no first card to click below.
    page.controller().setNotesQuery(QString());

    NotesCardFlow *flow = section->cardFlow();
    const NotesCardLook look = NotesCardLook::of(_look->provider().look());
    // cardRect() is in the flow's coordinates and taskRect() in the card's own, so the card's top
    // left corner is added to reach the task line.
    QTest::mouseClick(flow, Qt::LeftButton, {},
                      NotesCardFlow::cardRect(0, flow->width()).topLeft() +
                          flow->cards().first().taskRect(look).center().toPoint());
    QCOMPARE(page.controller().shownSection(), QStringLiteral("canvas"));
    QCOMPARE(page.shownBody(), static_cast<QWidget *>(page.boardArea()));
    QCOMPARE(_state->board().selectedNode()->id, QStringLiteral("t"));
}

namespace {

// The colour a user sees a little inside the widget's bottom left corner, or at the point.
QColor shownColour(QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    // Both forms use the widget's own coordinates. Without a point, a widget 900 high is read at
    // (8, 892).
    return widget->grab().toImage().pixelColor(at.value_or(QPoint(8, widget->height() - 8)));
}

} // namespace

// The board with a task's panel, the settings window over it and the notes studio beside it all
// take a new language or mode at once, without the program starting anew.
void TestNotesHomeSection::aLanguageOrModeSwitchRedrawsEveryOpenScreen()
{
    Node task(QStringLiteral("t"), QStringLiteral("Write the offer"));
    Node note = studioNote("n", "Offer notes", std::nullopt, "draft");
    note.parentId = QStringLiteral("t");
    board_fixture::seedNodes(_state->board(), NodeList::fromNodes({task, note}));
    _state->settings().features().setEnableNotesStudio(true);
    FileDropHub hub;
    HomePage page(*_state, HomePage::Inputs{.dropHub = &hub});
    page.controller().isAdmin = [] { return false; };
    page.resize(1400, 900);
    page.show();
    // The studio is made when first shown; then it stays beside the board.
    QVERIFY(!page.findChild<NotesStudioSection *>());
    page.controller().showNotes();
    QVERIFY(page.findChild<NotesStudioSection *>());
    page.controller().showBoard();
    // The task's panel appears once a task is selected, so the detail checks below need this
    // selection.
    _state->board().selectNode(_state->board().findNodeById(QStringLiteral("t")));
    QTRY_VERIFY(page.boardArea()->detailSidebar());
    page.openSettingsModal(std::nullopt);
    // Panel and settings window are looked up at each use, as a switch may replace them. The
    // studio pointer is kept instead, so the studio has to survive the switches.
    const auto detail = [&page] { return page.boardArea()->detailSidebar(); };
    const auto settings = [&page] { return page.findChild<SettingsModal *>(); };
    auto *studio = page.findChild<NotesStudioSection *>();
    QVERIFY(settings() && studio);
    auto *studioHeading = studio->findChild<QLabel *>(QStringLiteral("notesFoldersHeading"));
    QVERIFY(studioHeading);
    const auto text = [](const char *key, const char *language) {
        return AppTranslations::get(QString::fromLatin1(key), QString::fromLatin1(language));
    };
    QCOMPARE(detail()->deleteButton()->text(), text("detail_comments_delete", "en"));
    QCOMPARE(studioHeading->text(), text("notes_studio_folders_categories", "en"));
    // Kept as a whole list: after the switch it is enough that the labels differ, whatever the
    // German ones are.
    const QStringList englishSettings = settings()->sidebarLabels();

    _state->settings().setLanguage(QStringLiteral("de"));
    QTRY_COMPARE(detail()->deleteButton()->text(), text("detail_comments_delete", "de"));
    // Compared without a wait of its own, so the studio's heading must have changed by the time
    // the panel's button has.
    QCOMPARE(studioHeading->text(), text("notes_studio_folders_categories", "de"));
    QTRY_VERIFY(settings() && settings()->sidebarLabels() != englishSettings);

    // The colours are taken before the switch and compared only for a difference, so the test does
    // not depend on exact shades.
    const QColor lightPanel = shownColour(detail());
    const QColor lightSettings = shownColour(settings());
    _state->settings().setDarkMode(true);
    QTRY_VERIFY(shownColour(detail()) != lightPanel);
    QTRY_VERIFY(settings() && shownColour(settings()) != lightSettings);

    // Inside the note's card, beside its text.
    page.controller().showNotes();
    QTRY_VERIFY(studio->isVisible());
    NotesCardFlow *cards = studio->cardFlow();
    // bottomRight() is the card's last pixel, so six back in both directions lands inside the
    // card, near its corner.
    const QPoint inCard = NotesCardFlow::cardRect(0, cards->width()).bottomRight() - QPoint(6, 6);
    const QColor darkCard = shownColour(cards, inCard);
    // The studio is tried in the other direction, from dark back to light, since it was hidden
    // behind the board during the first switch.
    _state->settings().setDarkMode(false);
    QTRY_VERIFY(shownColour(cards, inCard) != darkCard);
}

WEXO_WIDGET_TEST_MAIN(TestNotesHomeSection)
#include "tst_notes_home_section.moc"
