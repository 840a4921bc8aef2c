// The home page's notes section: it shows the studio, the top bar's search filters it, and a
// card's task line returns to the board with the task selected.
#include "app_state/app_state.h"
#include "board/board_store.h"
#include "fed_kit_look.h"
#include "file_drop/file_drop_hub.h"
#include "home/home_board_area.h"
#include "home/home_page.h"
#include "notes_fixtures.h"
#include "notes_studio/notes_card_flow.h"
#include "notes_studio/notes_studio_section.h"
#include "settings/settings_store.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"

#include <QTest>

#include <memory>

using test_support::studioNote;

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
        _look.reset();
        _state.reset();
        _clock.reset();
    }
    void homePageShowsTheStudioAndItsSearch();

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
    _state->board().setNodes(NodeList::fromNodes({task, note}));
    FileDropHub hub;
    HomePage page(*_state, HomePage::Services{.dropHub = &hub});
    page.controller().isAdmin = [] { return false; };
    page.resize(1200, 800);
    page.show();
    _state->settings().features().setEnableNotesStudio(true);
    page.controller().showNotes();
    QCOMPARE(page.controller().shownSection(), QStringLiteral("notes"));
    auto *section = page.shownBody()->findChild<NotesStudioSection *>();
    QVERIFY(section && section->isVisible());
    QCOMPARE(section->shownNotes().size(), 1);
    page.controller().setNotesQuery(QStringLiteral("nothing"));
    QCOMPARE(section->searchText(), QStringLiteral("nothing"));
    QCOMPARE(section->shownNotes().size(), 0);
    page.controller().setNotesQuery(QString());

    NotesCardFlow *flow = section->cardFlow();
    const NotesCardLook look = NotesCardLook::of(_look->provider().look());
    QTest::mouseClick(flow, Qt::LeftButton, {},
                      NotesCardFlow::cardRect(0, flow->width()).topLeft() +
                          flow->cards().first().taskRect(look).center().toPoint());
    QCOMPARE(page.controller().shownSection(), QStringLiteral("canvas"));
    QCOMPARE(page.shownBody(), static_cast<QWidget *>(page.boardArea()));
    QCOMPARE(_state->board().selectedNode()->id, QStringLiteral("t"));
}

WEXO_WIDGET_TEST_MAIN(TestNotesHomeSection)
#include "tst_notes_home_section.moc"
