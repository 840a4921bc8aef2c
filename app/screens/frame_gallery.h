#pragma once

class AppState;
class QWidget;

// The home page's frame over a planner's board: the page in grid mode with the day's capacity
// on and in list mode, the workspace, project and user menus open, and the example-board card.
namespace frame_gallery {

QWidget *grid(AppState &state, bool dark);
QWidget *list(AppState &state, bool dark);
QWidget *workspaceMenu(AppState &state, bool dark);
QWidget *projectMenu(AppState &state, bool dark);
QWidget *userMenu(AppState &state, bool dark, bool guest);
QWidget *demoBanner(AppState &state, bool dark);

} // namespace frame_gallery
