#pragma once

class AppState;
class QWidget;

namespace kit_controls_gallery {

// Every shared control of the kit once, in the state's language and theme, on one page.
QWidget *build(AppState &state);

} // namespace kit_controls_gallery
