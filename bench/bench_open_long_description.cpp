// Long descriptions (200,000 characters written by a peer or pasted, and shorter ones) as a user
// meets them, through the widgets at 1440 × 900: opened in the detail panel, in the zoom window
// (its description card) and in the description's larger editor; typed into in the panel's
// editor and in the larger editor; pasted into an empty description in both. Every figure runs
// to the settled window: the action, then turns of the event loop until none has anything left
// to do (no event, no slice of styling), timed to the last paint. Beside it the longest turn:
// the longest time the window did not answer. Lines:
//
//   open <case> <where> <ms> ms (longest turn <ms> ms)
//   key <case> <where> <ms> ms (longest turn <ms> ms)
//   paste <case> <where> <ms> ms (longest turn <ms> ms)
//
// The median of the runs, and the slowest run's longest turn. Goals: every opening and paste
// within 250 ms, a key within 16 ms at 1,000 characters and 50 ms at 200,000.
//
//   bench_open_long_description [RUNS]
//
// BENCH_ONLY=open|key|paste keeps one kind of figure, BENCH_CASE=<case> one case; BENCH_EACH=1
// prints every figure (ms / longest turn ms) before its line.
// Off screen unless QT_QPA_PLATFORM names a platform: with "xcb" on a display with a window
// manager it times the real window.

#include "bench_setup.h"
#include "bench_timing.h"
#include "detail/detail_sidebar.h"
#include "framing/kit_window_stack.h"
#include "hostile_bodies.h"
#include "note_text/description/description_editor_field.h"
#include "note_text/description/description_format_button.h"
#include "note_text/description/description_reading_view.h"
#include "note_text/description/rich_description_field.h"
#include "zoom/zoom_view_modal.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kOpenBudgetMs = 250;
constexpr double kShortKeyBudgetMs = 16;
constexpr double kLongKeyBudgetMs = 50;
constexpr int kRuns = 5;
// Turns without an event before the window counts as settled.
constexpr int kQuietTurns = 3;
constexpr int kKeys = 5;

// Counts what the event loop delivers and notes the last paint.
class Watch : public QObject
{
public:
    Watch() { qApp->installEventFilter(this); }

    qint64 events = 0;
    qint64 lastPaintNs = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        ++events;
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            lastPaintNs = clock.nsecsElapsed();
        return false;
    }
};

Watch *watch = nullptr;

struct Figure
{
    double ms = 0;          // to the last paint of the settled window
    double longestTurn = 0; // the longest time the window did not answer
};

// Runs `action` as one turn, then turns of the event loop until the window has settled.
Figure timeToSettled(const std::function<void()> &action)
{
    watch->clock.start();
    watch->lastPaintNs = -1;
    Figure figure;
    QElapsedTimer turn;
    turn.start();
    action();
    figure.longestTurn = double(turn.nsecsElapsed()) / 1e6;
    int quiet = 0;
    while (quiet < kQuietTurns) {
        const qint64 before = watch->events;
        turn.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A window system delivers on its own time: a short wait lets its answer arrive.
        if (watch->events == before) {
            QThread::msleep(2);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        const double ms = double(turn.nsecsElapsed()) / 1e6;
        quiet = watch->events == before ? quiet + 1 : 0;
        if (quiet == 0)
            figure.longestTurn = std::max(figure.longestTurn, ms);
    }
    const qint64 end = watch->lastPaintNs >= 0 ? watch->lastPaintNs : watch->clock.nsecsElapsed();
    figure.ms = double(end) / 1e6;
    return figure;
}

void settle()
{
    timeToSettled([] {});
}

struct Case
{
    const char *name;
    QString body;
};

QString proseLines(qsizetype length)
{
    QString lines;
    for (int i = 0; lines.size() < length; ++i)
        lines +=
            QStringLiteral("Line %1 of the minutes: who said what, and what comes next.\n").arg(i);
    return lines.left(length);
}

QList<Case> openings()
{
    const QString sentence = QStringLiteral(
        "The offer goes out on Friday once the numbers of the last quarter are in and checked. ");
    return {
        {"short", QStringLiteral("Call the landlord about the **heating** before [Friday](x.de).")},
        {"stars", hostile_bodies::repeated(QStringLiteral("*"))},
        {"open-brackets", hostile_bodies::repeated(QStringLiteral("["))},
        {"nested-brackets",
         hostile_bodies::repeated(QStringLiteral("["), hostile_bodies::kLength / 2) +
             hostile_bodies::repeated(QStringLiteral("]"), hostile_bodies::kLength / 2)},
        {"unclosed-links", hostile_bodies::repeated(QStringLiteral("[a]("))},
        {"prose-lines", proseLines(hostile_bodies::kLength)},
        {"plain-prose", hostile_bodies::repeated(sentence)},
    };
}

// Typed into: a thousand characters, and the long bodies a user can still work in.
QList<Case> typings()
{
    const QString sentence = QStringLiteral(
        "The offer goes out on Friday once the numbers of the last quarter are in and checked. ");
    return {
        {"prose-1000", hostile_bodies::repeated(sentence, 1000)},
        {"prose-lines", proseLines(hostile_bodies::kLength)},
        {"plain-prose", hostile_bodies::repeated(sentence)},
        {"stars", hostile_bodies::repeated(QStringLiteral("*"))},
        {"open-brackets", hostile_bodies::repeated(QStringLiteral("["))},
    };
}

QList<Case> pastes()
{
    const QString sentence = QStringLiteral(
        "The offer goes out on Friday once the numbers of the last quarter are in and checked. ");
    return {
        {"stars", hostile_bodies::repeated(QStringLiteral("*"))},
        {"open-brackets", hostile_bodies::repeated(QStringLiteral("["))},
        {"plain-prose", hostile_bodies::repeated(sentence)},
        {"prose-lines", proseLines(hostile_bodies::kLength)},
    };
}

struct Board
{
    AppState &state;
    QWidget &page;

    NodePtr show(const QString &body)
    {
        Node node(QStringLiteral("long"), QStringLiteral("Long description"));
        node.body = body;
        board_fixture::seedNodes(state.board(), NodeList::fromNodes({node}));
        state.board().flushChanges();
        return state.board().findNodeById(node.id);
    }
};

std::unique_ptr<DetailSidebar> panelOf(AppState &state, const NodePtr &node, QWidget &page)
{
    DetailSidebar::Inputs inputs;
    inputs.node = node;
    inputs.onDelete = [](const QString &) {};
    auto panel = std::make_unique<DetailSidebar>(DetailStores::of(state), inputs, &page);
    panel->setGeometry(page.width() - DetailSidebar::panelWidth, 0, DetailSidebar::panelWidth,
                       page.height());
    return panel;
}

Figure openInPanel(AppState &state, QWidget &page, const NodePtr &node)
{
    std::unique_ptr<DetailSidebar> panel;
    const Figure figure = timeToSettled([&] {
        panel = panelOf(state, node, page);
        panel->show();
    });
    panel.reset();
    settle();
    return figure;
}

Figure openInZoom(AppState &state, QWidget &page, const NodePtr &node)
{
    ZoomViewModal *modal = nullptr;
    const Figure figure = timeToSettled([&] {
        ZoomViewModal::Inputs inputs;
        inputs.node = *node;
        modal = new ZoomViewModal(ZoomStores::of(state), std::move(inputs));
        KitWindowStack::Options options;
        options.ownBarrier = true;
        KitWindowStack::of(&page)->open(modal, std::move(options));
    });
    KitWindowStack::of(&page)->close(modal);
    settle();
    return figure;
}

// The editor a place types into: the panel's own field switched to editing, or the larger
// editor opened from it.
QTextEdit *editorIn(DetailSidebar &panel, bool larger)
{
    RichDescriptionField *field = panel.description();
    if (larger) {
        QTest::mouseClick(field->readingView()->expandButton(), Qt::LeftButton);
        settle();
        if (!field->expandedDialog())
            return nullptr;
        auto *inner = field->expandedDialog()->findChild<RichDescriptionField *>();
        return inner ? inner->editor()->textEdit() : nullptr;
    }
    QTest::mouseClick(field->readingView(), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    return field->isEditing() ? field->editor()->textEdit() : nullptr;
}

Figure openLargerEditor(AppState &state, QWidget &page, const NodePtr &node)
{
    auto panel = panelOf(state, node, page);
    panel->show();
    settle();
    RichDescriptionField *field = panel->description();
    const Figure figure = timeToSettled(
        [&] { QTest::mouseClick(field->readingView()->expandButton(), Qt::LeftButton); });
    if (!field->expandedDialog())
        return {-1, -1};
    field->expandedDialog()->reject();
    settle();
    return figure;
}

// Keys typed at the end of the text, and as many backspaces: each to its settled paint.
std::vector<Figure> typeInto(QTextEdit *edit)
{
    std::vector<Figure> keys;
    edit->setFocus();
    edit->activateWindow();
    edit->moveCursor(QTextCursor::End);
    settle();
    for (int i = 0; i < kKeys; ++i)
        keys.push_back(timeToSettled([&] { QTest::keyClick(edit, Qt::Key_A); }));
    for (int i = 0; i < kKeys; ++i)
        keys.push_back(timeToSettled([&] { QTest::keyClick(edit, Qt::Key_Backspace); }));
    return keys;
}

Figure pasteInto(QTextEdit *edit, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    settle();
    return timeToSettled([&] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); });
}

struct Report
{
    bool withinBudget = true;

    void line(const char *what, const char *name, const char *where, std::vector<Figure> figures,
              double budget)
    {
        std::vector<double> times;
        double longest = 0;
        const bool each = qEnvironmentVariableIsSet("BENCH_EACH");
        for (const Figure &f : figures) {
            if (each)
                std::printf("  %.1f/%.1f", f.ms, f.longestTurn);
            times.push_back(f.ms);
            longest = std::max(longest, f.longestTurn);
        }
        if (each)
            std::printf("\n");
        const double median = bench_timing::median(times);
        const double slowest = *std::max_element(times.begin(), times.end());
        std::printf("%s %s %s %.1f ms (slowest %.1f ms, longest turn %.1f ms)\n", what, name, where,
                    median, slowest, longest);
        std::fflush(stdout);
        withinBudget = withinBudget && median >= 0 && slowest < budget && longest < budget;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const bench_setup::WidgetApp app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRuns;
    const QByteArray only = qgetenv("BENCH_ONLY");     // "open", "key" or "paste"
    const QByteArray onlyCase = qgetenv("BENCH_CASE"); // one case's name
    const auto skipped = [&](const Case &c) { return !onlyCase.isEmpty() && onlyCase != c.name; };
    AppState state({});
    const bench_setup::EnglishLook look(state);
    Watch watcher;
    watch = &watcher;
    QWidget page;
    page.resize(1440, 900);
    page.show();
    settle();
    Board board{state, page};
    Report report;

    if (only.isEmpty() || only == "open") {
        for (const Case &c : openings()) {
            if (skipped(c))
                continue;
            const NodePtr shown = board.show(c.body);
            std::vector<Figure> panel, zoom, editor;
            for (int run = 0; run < runs; ++run) {
                panel.push_back(openInPanel(state, page, shown));
                zoom.push_back(openInZoom(state, page, shown));
                editor.push_back(openLargerEditor(state, page, shown));
            }
            report.line("open", c.name, "panel", panel, kOpenBudgetMs);
            report.line("open", c.name, "zoom", zoom, kOpenBudgetMs);
            report.line("open", c.name, "editor", editor, kOpenBudgetMs);
        }
    }
    if (only.isEmpty() || only == "key") {
        for (const Case &c : typings()) {
            if (skipped(c))
                continue;
            const double budget = c.body.size() <= 1000 ? kShortKeyBudgetMs : kLongKeyBudgetMs;
            for (const bool larger : {false, true}) {
                const NodePtr shown = board.show(c.body);
                auto panel = panelOf(state, shown, page);
                panel->show();
                settle();
                QTextEdit *edit = editorIn(*panel, larger);
                if (!edit) {
                    report.line("key", c.name, larger ? "editor" : "panel", {{-1, -1}}, budget);
                    continue;
                }
                settle();
                report.line("key", c.name, larger ? "editor" : "panel", typeInto(edit), budget);
                if (QDialog *dialog = panel->description()->expandedDialog())
                    dialog->reject();
                settle();
            }
        }
    }
    if (only.isEmpty() || only == "paste") {
        for (const Case &c : pastes()) {
            if (skipped(c))
                continue;
            for (const bool larger : {false, true}) {
                std::vector<Figure> figures;
                for (int run = 0; run < runs; ++run) {
                    const NodePtr shown = board.show(QString());
                    auto panel = panelOf(state, shown, page);
                    panel->show();
                    settle();
                    QTextEdit *edit = editorIn(*panel, larger);
                    figures.push_back(edit ? pasteInto(edit, c.body) : Figure{-1, -1});
                    if (QDialog *dialog = panel->description()->expandedDialog())
                        dialog->reject();
                    settle();
                }
                report.line("paste", c.name, larger ? "editor" : "panel", figures, kOpenBudgetMs);
            }
        }
    }
    std::printf(report.withinBudget ? "every figure within its budget\n"
                                    : "a figure was over its budget\n");
    return report.withinBudget ? 0 : 1;
}
