#pragma once

class AppState;
class QWidget;

namespace capture_gallery {

// The quick-capture window over the board, with a typed line whose words are recognised.
QWidget *typedLine(AppState &state, bool dark);
// The same window while a "#" word offers the workspace's projects.
QWidget *suggestions(AppState &state, bool dark);

} // namespace capture_gallery
