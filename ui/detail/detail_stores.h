#pragma once

#include "attachments/node_file_actions.h"
#include "attachments/store_files.h"
#include "note_images/store_note_images.h"

#include <functional>

class BoardStore;
class NotesStore;
class QWidget;
class RelationsStore;
class SettingsStore;
class StateMessages;
class UrlOpener;

// What the detail panel, the create form and their editors read and write, and the program's
// hosts they open things with. Colours and texts come from the kit's look, not from here.
struct DetailStores
{
    BoardStore &board;
    RelationsStore &relations;
    NotesStore &notes;
    SettingsStore &settings; // what the user set, e.g. whether e-mail reminders are on
    StateMessages &messages;
    UrlOpener *urlOpener = nullptr;
    // Where the file actions run, for a screen inside the window.
    std::function<NodeFileCalls(QWidget *window)> files;
    NoteImageHost *noteImages = nullptr;

    // Filled from the program's state where it is put together (the home page, the zoom window,
    // the pictures' fixtures); a template so that the panel does not see the state itself.
    template<typename State> static DetailStores of(State &state)
    {
        return {state.board(),
                state.relations(),
                state.notes(),
                state.settings(),
                state.messages(),
                state.urlOpener(),
                [&state](QWidget *window) { return StoreFiles::of(state).context(window); },
                &StoreNoteImages::of(state)};
    }
};
