/*
 * Keeps the chosen section, view mode, notes query and completed flag, and works out on reading
 * which section may be shown. Choosing a section checks no access; shownSection does that each
 * time it is asked. Methods that change the view state write their fields first and then run
 * onChanged, so a listener that reads back sees the finished state.
 */
#include "home/home_page_controller.h"

#include "app_state/app_state.h"
#include "board/store/board_store.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"

namespace {

const QString canvas = QStringLiteral("canvas");

} // namespace

HomePageController::HomePageController(AppState &state)
    : _state(state)
{}

QString HomePageController::shownSection(const QString &section, SectionAccess access)
{
    if (section == QLatin1String("admin") && access.isAdmin)
        return section;
    if (section == QLatin1String("velocity"))
        return section;
    if (section == QLatin1String("notes") && access.notesStudioEnabled)
        return section;
    // Unknown names end here too, as do "admin" and "notes" without access: a chosen "notes" with
    // the studio turned off gives "canvas".
    return canvas;
}

QString HomePageController::shownSection() const
{
    // The admin test reads the session; only a chosen "admin" needs it.
    const bool admin =
        _section == QLatin1String("admin") && (isAdmin ? isAdmin() : _state.session().isAdmin());
    return shownSection(
        _section,
        {.isAdmin = admin, .notesStudioEnabled = _state.settings().features().enableNotesStudio()});
}

bool HomePageController::showsSectionHeader() const
{
    return shownSection() == canvas;
}

void HomePageController::showBoard()
{
    _section = canvas;
    _viewMode = canvas;
    _changed();
}

void HomePageController::showList()
{
    _section = canvas;
    _viewMode = QStringLiteral("list");
    _changed();
}

void HomePageController::showNotes()
{
    _set(_section, QStringLiteral("notes"));
}

void HomePageController::showInsights()
{
    _set(_section, QStringLiteral("velocity"));
}

void HomePageController::showAdmin()
{
    _set(_section, QStringLiteral("admin"));
}

void HomePageController::setNotesQuery(const QString &text)
{
    _set(_notesQuery, text);
}

void HomePageController::toggleCompleted()
{
    _showCompleted = !_showCompleted;
    if (_showCompleted && _state.board().selectedNode())
        _state.board().selectNode(nullptr);
    _changed();
}

void HomePageController::closeCompleted()
{
    _showCompleted = false;
    _changed();
}

void HomePageController::openTaskInBoard(const NodePtr &node)
{
    _section = canvas;
    _viewMode = canvas;
    _showCompleted = false;
    _changed();
    // Selected last, once onChanged has run with the board chosen and the completed panel closed.
    _state.board().selectNode(node);
}

void HomePageController::quickCaptureOpened(bool fromButton)
{
    if (fromButton) {
        ++_quickCaptureButtonCount;
        _changed();
    }
}

void HomePageController::quickCaptureClosed(bool fromButton)
{
    // The count went up at opening, so the first button window closes at 1 and stays silent, and
    // the second closes at 2 and raises the hint. The count is not reset, so later button closings
    // raise it again.
    if (fromButton && _quickCaptureButtonCount >= 2)
        _state.session().raiseHint(QStringLiteral("hint_quick_capture_key"));
}

void HomePageController::_set(QString &field, const QString &value)
{
    // Runs onChanged even when the value is the same as before.
    field = value;
    _changed();
}

void HomePageController::_changed()
{
    if (onChanged)
        onChanged();
}
