#pragma once

class BackendFacade;
class DeepLinkSource;
class FileDialogs;
class NodeStore;
class Preferences;
class SyncCoordinator;
class SyncTimers;
class UrlOpener;

// What the application state works through. None is owned: the program (or a test) keeps them
// alive for the state's life. A missing preferences store means the shared one of the process.
struct AppStateSeams
{
    BackendFacade *backend = nullptr;
    NodeStore *nodeStore = nullptr;
    Preferences *preferences = nullptr;
    SyncCoordinator *syncCoordinator = nullptr;
    DeepLinkSource *deepLinks = nullptr;
    UrlOpener *urlOpener = nullptr;
    FileDialogs *filePicker = nullptr;
    SyncTimers *timers = nullptr;
};
