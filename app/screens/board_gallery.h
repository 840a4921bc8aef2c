#pragma once

class AppState;
class QWidget;

namespace board_gallery {

// The board of a planner's ordinary week: mixed lanes, a spotlit, a paused, a critical and a goal
// tile, with the today-capacity outline on.
QWidget *board(AppState &state, bool dark);
// Puts that week's nodes into the state, the offer spotlit.
void fill(AppState &state);
// The board while the data loads, and an empty board.
QWidget *loading(AppState &state, bool dark);
QWidget *empty(AppState &state, bool dark);

} // namespace board_gallery
