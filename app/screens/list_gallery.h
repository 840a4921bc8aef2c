#pragma once

class AppState;
class QWidget;

namespace list_gallery {

// The classic list over a planner's week: overdue, today and later groups, with the status
// segments and the sort button above it as the section header holds them.
QWidget *grouped(AppState &state, bool dark);
// The same board in review mode: only the old open tasks, oldest first.
QWidget *review(AppState &state, bool dark);
// A filter nothing passes.
QWidget *empty(AppState &state, bool dark);
// The completed-tasks panel beside the board, with a search typed.
QWidget *completed(AppState &state, bool dark);

} // namespace list_gallery
