#pragma once

class AppStateFiles;
class BoardStore;
class SettingsStore;

// What the zoom window's views read and change: the board, the kinds' colours in the settings,
// and the file actions that open and attach a node's files.
struct ZoomStores
{
    BoardStore &board;
    SettingsStore &settings;
    AppStateFiles &files;
};
