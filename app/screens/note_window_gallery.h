#pragma once

class AppState;
class QWidget;

namespace note_window_gallery {

// The note window over the board: a written note under its task, or a standalone one.
QWidget *noteWindow(AppState &state, bool dark, bool withParent);
// The folder picker over the note window, offering to create the typed folder.
QWidget *folderPicker(AppState &state, bool dark);

} // namespace note_window_gallery
