// The notes studio over 1,000 notes in 8 folders, offscreen at 1280 × 800: the canvas made and
// painted for the first time, one keystroke in the search (filtered and painted), and one note
// edited (the state's change, the canvas's refresh and its paint). Each should fit a 16 ms frame.
// Prints the median of several runs.
//
//   QT_QPA_PLATFORM=offscreen bench_notes_studio

#include "app_state/app_state.h"
#include "bench_setup.h"
#include "bench_timing.h"
#include "board/store/board_store.h"
#include "notes/notes_store.h"
#include "notes_studio/notes_studio_section.h"
#include "settings/store/settings_store.h"

#include <QImage>
#include <QPainter>

namespace {

// Apart from the timestamps, the notes depend only on their index, so each run of the program
// shows the same texts and folders.
QList<Node> notesBenchNotes(int total)
{
    QList<Node> nodes;
    // Starting 400 days back keeps the timestamps in the past: 1,000 notes one hour apart span
    // about 42 days.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-400);
    for (int i = 0; i < total; ++i) {
        Node note(QStringLiteral("note-%1").arg(i), QStringLiteral("Meeting notes %1").arg(i),
                  QStringLiteral("note"));
        // Notes 0, 9, 18 and so on get no area; the rest spread over Folder 0 to Folder 7, so note
        // 10 lands in Folder 2.
        if (i % 9 != 0)
            note.area = QStringLiteral("Folder %1").arg(i % 8);
        // Each arg() fills the lowest marker left, so the order of the two calls matters: note 5
        // reads "Agenda 5" and "Q2".
        note.body = QStringLiteral(
                        "# Agenda %1\n\n* Budget for **Q%2**, owner _Anna_\n* Hiring: two "
                        "roles, see [plan](https://example.org/plan)\n\n1. Decide the venue\n2. "
                        "Send the invitations\n\n> Keep the slides short.\n\nNext time we look at "
                        "the numbers of the last quarter and the feedback from the customers.")
                        .arg(i)
                        .arg(i % 4 + 1);
        note.updatedAt = start.addSecs(qint64(i) * 3600);
        nodes.append(note);
    }
    return nodes;
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first so that it is destroyed last, after the state and the widgets below.
    const bench_setup::WidgetApp app(argc, argv);

    AppState state({});
    const bench_setup::EnglishLook look(state);
    const QList<Node> notes = notesBenchNotes(1000);
    board_fixture::seedNodes(state.board(), NodeList::fromNodes(notes));
    std::printf("notes %lld, folders %lld\n", qint64(notes.size()),
                qint64(state.notes().noteFolders().size()));

    const QSize size(1280, 800);
    // One image serves all paints, so its allocation stays out of the timings. The fill wipes the
    // previous paint, and the painter ends with the lambda, before the next call opens another on
    // the same image.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&image](QWidget &widget) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        widget.render(&painter);
    };
    // Each run makes its own section, so construction is part of the time and no run profits from
    // an earlier section's widgets.
    bench_timing::report("canvas made and first paint", bench_timing::medianMs(7, [&] {
                             NotesStudioSection section(NotesStudioStores::of(state), {});
                             section.resize(size);
                             section.show();
                             paint(section);
                         }));

    // This section is kept for all the remaining measurements. Its pending events and first paint
    // are dealt with here, so they don't count towards the first keystroke.
    NotesStudioSection section(NotesStudioStores::of(state), {});
    section.resize(size);
    section.show();
    QApplication::processEvents();
    paint(section);
    // Neighbouring entries differ, also when the cycle wraps from the empty text back to "q", so
    // each call really changes the search. Call 14, counted from 0, takes entry 14 % 4 = 2, "q";
    // the text is not reset, so the edits below run with the last search still set.
    const QStringList typed{QStringLiteral("q"), QStringLiteral("q3"), QStringLiteral("q"),
                            QString()};
    int keystroke = 0;
    bench_timing::report("one keystroke in the search, painted", bench_timing::medianMs(15, [&] {
                             section.setSearchText(typed.at(keystroke++ % typed.size()));
                             paint(section);
                         }));
    std::printf("  shown after the last keystroke: %lld\n", qint64(section.shownNotes().size()));

    int edit = 0;
    // One of a dozen notes gains a sentence, as typing in it would leave it.
    const auto editNote = [&] {
        // The pointer is used unchecked: note-0 to note-11 exist because 1,000 notes were seeded
        // above.
        const NodePtr note = state.board().nodes().find(QStringLiteral("note-%1").arg(edit % 12));
        Node changed = *note;
        // The counter rises only here, after it has picked the note. Edit 13 therefore goes to
        // note-1 and appends " More 13.", so no edit repeats an earlier body.
        changed.body = *note->body + QStringLiteral(" More %1.").arg(edit++);
        changed.updatedAt = note->updatedAt.addSecs(1);
        state.board().updateNode(changed);
    };
    bench_timing::report("one note edited, refreshed and painted", bench_timing::medianMs(15, [&] {
                             editNote();
                             state.board().flushChanges();
                             paint(section);
                         }));
    std::printf("  bodies read in all: %d\n", section.textCache().reads());
    // No edit happens between these runs, so this is a refresh over unchanged notes.
    bench_timing::report("  the canvas's refresh alone",
                         bench_timing::medianMs(15, [&] { section.refresh(); }));
    bench_timing::report("  its paint alone", bench_timing::medianMs(15, [&] { paint(section); }));
    std::printf("  cards painted: %d\n", section.cardFlow()->paintedCards());
    // Only the update of the board is timed here, with neither flushChanges nor a paint.
    bench_timing::report("  the state's edit alone", bench_timing::medianMs(15, editNote));
    return 0;
}
