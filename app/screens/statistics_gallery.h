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

} // namespace statistics_gallery
