#pragma once

#include "attachments/store_files.h"
#include "note_images/store_note_images.h"

class BoardStore;
class NotesStore;
class RelationsStore;
class SessionStore;
class SettingsStore;
class ShellHost;
class StateMessages;
class UrlOpener;

// What the zoom window's views read and change: the board, the settings (the file kind's colour),
// and the file actions that open and attach a node's files. The window itself also reads the
// notes (uploads, a note level's pictures), the session's hints, the shell's loading flag, and
// hands the detail panel and the create form their stores.
struct ZoomStores
{
    BoardStore &board;
    SettingsStore &settings;
    StoreFiles &files;
    NotesStore &notes;
    SessionStore &session;
    RelationsStore &relations;
    StateMessages &messages;
    ShellHost &shell;
    UrlOpener *urlOpener = nullptr;
    NoteImageHost *noteImages = nullptr;

    // Filled where the program is put together; a template so that the window does not see the
    // state itself.
    template<typename State> static ZoomStores of(State &state)
    {
        return {state.board(),     state.settings(),           StoreFiles::of(state), state.notes(),
                state.session(),   state.relations(),          state.messages(),      state,
                state.urlOpener(), &StoreNoteImages::of(state)};
    }
};
