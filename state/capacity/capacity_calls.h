#pragma once

#include <functional>
#include <memory>

class AccountsStore;
class CapacityHost;
class CapacityStore;
class LoadScope;
class Preferences;
class SettingsStore;
class StateMessages;
class SupabaseService;
class VelocityStore;
class WorkspacesStore;

// The backend pieces the capacity store works through. None is owned.
struct CapacityCalls
{
    SupabaseService *service = nullptr;
    // The shared one of the process when none.
    Preferences *preferences = nullptr;
    // The reads and writes of the velocity history; the service's when none.
    VelocityStore *velocityStore = nullptr;
};

// What the capacity store reads besides its host.
struct CapacityStores
{
    const LoadScope &scope;
    StateMessages &messages;
    SettingsStore &settings;
    WorkspacesStore &workspaces;
    AccountsStore &accounts;
};

// Makes the capacity store of a state; tests hand in one that brings its own meetings.
using CapacityStoreFactory = std::function<std::unique_ptr<CapacityStore>(
    CapacityCalls calls, CapacityHost &host, CapacityStores stores)>;
