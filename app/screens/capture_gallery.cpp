/*
 * Shows the quick-capture window and the create window over the filled board. Both kinds of
 * picture first add the projects, then build the board in a bare layer widget, and last make the
 * window with that same layer and fill in its text. The callbacks handed to the windows do
 * nothing, so a picture creates no node. Words and titles follow the language setting, which is
 * read while the page is built, so it must be set beforehand.
 */
#include "screens/capture_gallery.h"

#include "board/store/board_store.h"
#include "capture/quick_capture_line.h"
#include "capture/quick_capture_modal.h"
#include "detail/create_header_block.h"
#include "detail/create_node_form.h"
#include "detail/create_node_modal.h"
#include "screens/board_gallery.h"
#include "screens/detail_gallery.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <QVBoxLayout>

namespace capture_gallery {

namespace {

// The ids clients and office are the ones the board's nodes refer to, with the same colours as on
// the board. Two names begin with H in either language, which gives the "#h" of suggestions more
// than one project to match.
void addCaptureProjects(AppState &state)
{
    const bool de = ScreenStores::of(state).settings.isGerman();
    // Without a backend or stored preferences the projects are in place at once.
    for (const Project &project :
         {Project(QStringLiteral("clients"),
                  de ? QStringLiteral("Kunden") : QStringLiteral("Clients"),
                  QStringLiteral("#0284C7")),
          Project(QStringLiteral("office"), QStringLiteral("Büro"), QStringLiteral("#DB2777")),
          Project(QStringLiteral("home-office"), QStringLiteral("Home Office"),
                  QStringLiteral("#16A34A")),
          Project(QStringLiteral("house"), de ? QStringLiteral("Haus") : QStringLiteral("House"),
                  QStringLiteral("#D97706"))})
        ScreenStores::of(state).board.projects().addProject(project);
}

// The board with the window on a layer over it, the line as typed.
QWidget *capturePage(AppState &state, bool dark, const QString &line)
{
    // The projects go in before the line is typed, so that a "#" word finds them.
    addCaptureProjects(state);
    auto *layer = new QWidget;
    auto *column = new QVBoxLayout(layer);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(board_gallery::board(state, dark));
    // The window gets the layer but is not put into the column, so it takes no room from the
    // board, which fills the layer to its edges.
    auto *modal = new QuickCaptureModal(
        ScreenStores::of(state).board, ScreenStores::of(state).filters,
        ScreenStores::of(state).settings, {[](const Node &) {}, [] {}, [](const Node &) {}},
        std::nullopt, layer);
    modal->line()->setText(line);
    return layer;
}

} // namespace

QWidget *typedLine(AppState &state, bool dark)
{
    // The day word has to suit the language the app is set to, hence one line for each.
    return capturePage(state, dark,
                       ScreenStores::of(state).settings.isGerman()
                           ? QStringLiteral("Steuer machen morgen 30m !!")
                           : QStringLiteral("File taxes tomorrow 30m !!"));
}

QWidget *suggestions(AppState &state, bool dark)
{
    return capturePage(state, dark,
                       ScreenStores::of(state).settings.isGerman()
                           ? QStringLiteral("Angebot nachfassen freitag #h")
                           : QStringLiteral("Follow up the offer friday #h"));
}

QWidget *createForm(AppState &state, bool dark, CreatePicture picture, bool withSwitch)
{
    addCaptureProjects(state);
    const bool de = ScreenStores::of(state).settings.isGerman();
    const QDate today = DomainClock::now().date();
    auto *layer = new QWidget;
    auto *column = new QVBoxLayout(layer);
    column->setContentsMargins(0, 0, 0, 0);
    // Building the board also sets the dark mode, so it has to come before the form is made.
    column->addWidget(board_gallery::board(state, dark));
    ScreenStores::of(state)
        .settings.flushChanges(); // the form reads the kit's look, which follows the mode now

    CreateNodeModal::Inputs inputs;
    inputs.onCreate = [](const Node &) {};
    inputs.onClose = [] {};
    // Either the switch or a parent is given, never both: a window with the switch creates a node
    // without a parent.
    if (withSwitch)
        inputs.onSwitchToQuickCapture = [](const Node &) {};
    else
        inputs.parent =
            Node(QStringLiteral("gallery-parent"), de ? QStringLiteral("Umzug ins neue Büro")
                                                      : QStringLiteral("Move into the new office"));
    QString title;
    // The title stays empty in the draft and is typed into the form's field further down. A link
    // gets the kind task here, which has no effect because its draft is not handed over.
    Node draft(QStringLiteral("draft"), QString(),
               picture == CreatePicture::goal ? QStringLiteral("goal") : QStringLiteral("task"));
    draft.projectId = QStringLiteral("clients");
    switch (picture) {
    case CreatePicture::task:
        title = de ? QStringLiteral("Angebot an Kunden schicken")
                   : QStringLiteral("Send the offer to the client");
        draft.stars = 2;
        draft.estimateMin = 45;
        // Dates are whole days counted from today: due tomorrow, with the deadline three days
        // after that.
        draft.dueDate = local_calendar::startOfDay(today.addDays(1));
        draft.deadline = local_calendar::startOfDay(today.addDays(4));
        draft.reminderDays = 1;
        draft.recurrenceFreq = QStringLiteral("weekly");
        break;
    case CreatePicture::goal:
        title = de ? QStringLiteral("Für den Halbmarathon laufen")
                   : QStringLiteral("Run for the half marathon");
        draft.stars = 1;
        draft.estimateMin = 30;
        draft.goalStart = local_calendar::startOfDay(today);
        draft.goalEnd = local_calendar::startOfDay(today.addDays(60));
        draft.goalMode = QStringLiteral("metric");
        // A target with a fraction, so the picture shows how the form writes 12.5 in the chosen
        // language.
        draft.goalTarget = 12.5;
        draft.goalUnit = QStringLiteral("km");
        break;
    case CreatePicture::link:
        title = de ? QStringLiteral("Mietvertrag") : QStringLiteral("Lease agreement");
        inputs.fixedFacet = QStringLiteral("link");
        break;
    }
    // This copies the draft, so it has to follow the switch that fills it. A link relies on the
    // fixed facet instead.
    if (picture != CreatePicture::link)
        inputs.draft = draft;
    // The inputs are moved into the window and must not be read afterwards.
    auto *modal =
        new CreateNodeModal(detail_gallery::detailStores(state), std::move(inputs), layer);
    CreateNodeForm *form = modal->form();
    form->header()->titleField()->setText(title);
    // toggle flips a row, so a single call opens one that starts closed; a second call with the
    // same key would close it again.
    if (picture == CreatePicture::task)
        form->controller().toggle(CreateFormController::workKey);
    else if (picture == CreatePicture::goal)
        form->controller().toggle(CreateFormController::goalModeKey);
    else
        form->linkField()->setPlainText(QStringLiteral("https://example.org/lease.pdf"));
    return layer;
}

} // namespace capture_gallery
