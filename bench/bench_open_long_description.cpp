// A node whose description is 200,000 characters (written by a peer or pasted) opened through
// the widgets, offscreen at 1440 × 900: in the detail panel, in the zoom window (its description
// card) and in the description's larger editor, each until its first frame is painted. One line
// per case, the median of five openings (or as many as the argument says); every one should stay
// under 250 ms.
//
//   QT_QPA_PLATFORM=offscreen bench_open_long_description [RUNS]

#include "bench_setup.h"
#include "bench_timing.h"
#include "detail/detail_sidebar.h"
#include "framing/kit_window_stack.h"
#include "hostile_bodies.h"
#include "note_text/description/description_format_button.h"
#include "note_text/description/description_reading_view.h"
#include "note_text/description/rich_description_field.h"
#include "zoom/zoom_view_modal.h"

#include <QDialog>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kBudgetMs = 250;
constexpr int kRuns = 5;

QList<std::pair<const char *, QString>> bodies()
{
    const QString sentence = QStringLiteral(
        "The offer goes out on Friday once the numbers of the last quarter are in and checked. ");
    QString lines;
    for (int i = 0; lines.size() < hostile_bodies::kLength; ++i)
        lines +=
            QStringLiteral("Line %1 of the minutes: who said what, and what comes next.\n").arg(i);
    return {
        {"short", QStringLiteral("Call the landlord about the **heating** before [Friday](x.de).")},
        {"open-brackets", hostile_bodies::repeated(QStringLiteral("["))},
        {"nested-brackets",
         hostile_bodies::repeated(QStringLiteral("["), hostile_bodies::kLength / 2) +
             hostile_bodies::repeated(QStringLiteral("]"), hostile_bodies::kLength / 2)},
        {"unclosed-links", hostile_bodies::repeated(QStringLiteral("[a]("))},
        {"prose-lines", lines.left(hostile_bodies::kLength)},
        {"plain-prose", hostile_bodies::repeated(sentence)},
    };
}

// Shows everything posted so far: the layouts and the first paint.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

double openInPanel(AppState &state, const NodePtr &node)
{
    DetailSidebar::Inputs inputs;
    inputs.node = node;
    inputs.onUpdate = [](const Node &) {};
    inputs.onDelete = [](const QString &) {};
    return bench_timing::elapsedMs([&] {
        DetailSidebar panel(DetailStores::of(state), inputs);
        panel.resize(DetailSidebar::panelWidth, 900);
        panel.show();
        settle();
    });
}

double openInZoom(AppState &state, QWidget &page, const NodePtr &node)
{
    return bench_timing::elapsedMs([&] {
        ZoomViewModal::Inputs inputs;
        inputs.node = *node;
        inputs.onUpdate = [](const Node &) {};
        auto *modal = new ZoomViewModal(ZoomStores::of(state), std::move(inputs));
        KitWindowStack::Options options;
        options.ownBarrier = true;
        KitWindowStack::of(&page)->open(modal, std::move(options));
        settle();
        KitWindowStack::of(&page)->close(modal);
    });
}

double openLargerEditor(AppState &state, const NodePtr &node)
{
    DetailSidebar::Inputs inputs;
    inputs.node = node;
    inputs.onUpdate = [](const Node &) {};
    DetailSidebar panel(DetailStores::of(state), inputs);
    panel.resize(DetailSidebar::panelWidth, 900);
    panel.show();
    settle();
    RichDescriptionField *field = panel.description();
    const double ms = bench_timing::elapsedMs([&] {
        QTest::mouseClick(field->readingView()->expandButton(), Qt::LeftButton);
        settle();
    });
    if (!field->expandedDialog())
        return -1;
    field->expandedDialog()->reject();
    settle();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    const bench_setup::WidgetApp app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRuns;
    AppState state({});
    const bench_setup::EnglishLook look(state);
    QWidget page;
    page.resize(1440, 900);
    page.show();
    settle();

    bool withinBudget = true;
    const auto report = [&](const char *name, const char *where, double ms) {
        std::printf("open %s %s %.1f ms\n", name, where, ms);
        std::fflush(stdout);
        withinBudget = withinBudget && ms >= 0 && ms < kBudgetMs;
    };
    for (const auto &[name, body] : bodies()) {
        Node node(QStringLiteral("long"), QStringLiteral("Long description"));
        node.body = body;
        state.board().setNodes(NodeList::fromNodes({node}));
        state.board().flushChanges();
        const NodePtr shown = state.board().findNodeById(node.id);
        std::vector<double> panel, zoom, editor;
        for (int run = 0; run < runs; ++run) {
            panel.push_back(openInPanel(state, shown));
            zoom.push_back(openInZoom(state, page, shown));
            editor.push_back(openLargerEditor(state, shown));
        }
        report(name, "panel", bench_timing::median(panel));
        report(name, "zoom", bench_timing::median(zoom));
        report(name, "editor", bench_timing::median(editor));
    }
    std::printf(withinBudget ? "every opening under %.0f ms\n"
                             : "an opening took %.0f ms or more\n",
                kBudgetMs);
    return withinBudget ? 0 : 1;
}
