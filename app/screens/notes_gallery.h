#pragma once

class AppState;
class FileAddresses;
class QWidget;

namespace notes_gallery {

// The note editor holding a note with headings, lists, a checklist, a quote, code and links.
QWidget *noteEditor();

// The notes studio over a small workspace of notes in four folders; with `emptyFolder` a folder
// without notes is chosen.
QWidget *notesCanvas(AppState &state, bool emptyFolder);

// The note editor holding a note with a stored picture (signed by the addresses) and a picture
// that cannot be shown.
QWidget *noteWithImages(FileAddresses &addresses);
inline constexpr const char *galleryImagePath = "ws/note-gallery/balkon.png";

} // namespace notes_gallery
