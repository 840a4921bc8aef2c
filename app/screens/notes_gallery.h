#pragma once

class AppState;
class QWidget;

namespace notes_gallery {

// The note editor holding a note with headings, lists, a checklist, a quote, code and links.
QWidget *noteEditor(AppState &state);

} // namespace notes_gallery
