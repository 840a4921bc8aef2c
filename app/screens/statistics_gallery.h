#pragma once

#include <QString>

class AppState;
class QWidget;

namespace statistics_gallery {

// The goal statistics column of the zoom window for a goal by subtasks, a manual goal, a
// reached goal and one whose window has ended.
enum class GoalPicture { subtasks, manual, reached, overdue };
QWidget *goalSidebar(AppState &state, bool dark, GoalPicture picture);

// The six insights cards over a board with a few weeks of history.
QWidget *insightsCards(AppState &state, bool dark);

// The statistics canvas with a few weeks of finished work, or over an empty board.
QWidget *velocityCanvas(AppState &state, bool dark, bool withData);

} // namespace statistics_gallery
