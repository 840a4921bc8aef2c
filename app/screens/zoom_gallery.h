#pragma once

class AppState;
class QWidget;

namespace zoom_gallery {

// The zoom window's grouped cards: two groups, the ungrouped card, an empty pending group and
// the new-group area.
QWidget *groupedCards(AppState &state, bool dark);
// The same children in the type columns.
QWidget *typeColumns(AppState &state, bool dark);
// One tile of every kind and state.
QWidget *tiles(AppState &state, bool dark);

enum class WindowPicture { depthTwo, goal, creating, detail };
// The zoom window over the home page: two levels down with their rims and grouped children, a
// goal with its statistics column, the creation panel open, a child's details open.
QWidget *window(AppState &state, bool dark, WindowPicture picture);

} // namespace zoom_gallery
