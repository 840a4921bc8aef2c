#pragma once

class QWidget;

namespace kit_controls_gallery {

// Every shared control of the kit once, in the kit's current look and language, on one page.
QWidget *build();

} // namespace kit_controls_gallery
