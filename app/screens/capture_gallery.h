#pragma once

class AppState;
class QWidget;

namespace capture_gallery {

// The quick-capture window over the board, with a typed line whose words are recognised.
QWidget *typedLine(AppState &state, bool dark);
// The same window while a "#" word offers the workspace's projects.
QWidget *suggestions(AppState &state, bool dark);

// The create window over the board: a task with its work-on row open, a measured goal, or a link
// under a parent. With the switch the window came from the top bar (a task or goal); without
// it, from a node's subnodes.
enum class CreatePicture { task, goal, link };
QWidget *createForm(AppState &state, bool dark, CreatePicture picture, bool withSwitch);

} // namespace capture_gallery
