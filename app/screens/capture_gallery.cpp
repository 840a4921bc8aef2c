#include "screens/capture_gallery.h"

#include "app_state/app_state.h"
#include "board/board_store.h"
#include "capture/quick_capture_line.h"
#include "capture/quick_capture_modal.h"
#include "screens/board_gallery.h"
#include "settings/settings_store.h"

#include <QVBoxLayout>

namespace capture_gallery {

namespace {

void addCaptureProjects(AppState &state)
{
    const bool de = state.settings().isGerman();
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
        state.board().addProject(project);
}

// The board with the window on a layer over it, the line as typed.
QWidget *capturePage(AppState &state, bool dark, const QString &line)
{
    addCaptureProjects(state);
    auto *layer = new QWidget;
    auto *column = new QVBoxLayout(layer);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(board_gallery::board(state, dark));
    auto *modal = new QuickCaptureModal(state, {[](const Node &) {}, [] {}, [](const Node &) {}},
                                        std::nullopt, layer);
    modal->line()->setText(line);
    return layer;
}

} // namespace

QWidget *typedLine(AppState &state, bool dark)
{
    return capturePage(state, dark,
                       state.settings().isGerman() ? QStringLiteral("Steuer machen morgen 30m !!")
                                                   : QStringLiteral("File taxes tomorrow 30m !!"));
}

QWidget *suggestions(AppState &state, bool dark)
{
    return capturePage(state, dark,
                       state.settings().isGerman()
                           ? QStringLiteral("Angebot nachfassen freitag #h")
                           : QStringLiteral("Follow up the offer friday #h"));
}

} // namespace capture_gallery
