#pragma once

#include "accounts/accounts_calls.h"
#include "capacity/capacity_calls.h"

class BackendFacade;
class DeepLinkSource;
class FileDialogs;
class NodeFileService;
class Preferences;
class SupabaseService;
class SyncCoordinator;
class SyncTimers;
class UrlOpener;
class VelocityStore;
class WriteTrackingNodeStore;

// What the application state is built with. None is owned: the program (or a test) keeps them
// alive for the state's life. A missing preferences store means the shared one of the process.
struct AppStateOptions
{
    BackendFacade *backend = nullptr;
    SupabaseService *service = nullptr;
    WriteTrackingNodeStore *nodeStore = nullptr;
    Preferences *preferences = nullptr;
    SyncCoordinator *syncCoordinator = nullptr;
    DeepLinkSource *deepLinks = nullptr;
    UrlOpener *urlOpener = nullptr;
    FileDialogs *filePicker = nullptr;
    SyncTimers *timers = nullptr;
    // The reads and writes of the velocity history; the service's when none.
    VelocityStore *velocityStore = nullptr;
    // Stored files; the registered backend's when none is given.
    NodeFileService *files = nullptr;
    // Makes the accounts store; the plain one when none.
    AccountsStoreFactory makeAccounts = {};
    // Makes the capacity store; the plain one when none.
    CapacityStoreFactory makeCapacity = {};
};
