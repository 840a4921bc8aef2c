#pragma once

#include <functional>
#include <memory>

class AccountsHost;
class AccountsStore;
class BackendFacade;
class DeepLinkSource;
class LoadScope;
class StateMessages;
class SupabaseService;
class SyncTimers;
class UrlOpener;

// The backend and desktop parts the accounts store works through. None is owned.
struct AccountsCalls
{
    SupabaseService *service = nullptr;
    // The signed-in user as the visibility rules see it; the service's user when none.
    BackendFacade *backend = nullptr;
    UrlOpener *urlOpener = nullptr;
    DeepLinkSource *deepLinks = nullptr;
};

// Makes the accounts store of a state; tests hand in one that scripts the connections.
using AccountsStoreFactory = std::function<std::unique_ptr<AccountsStore>(
    AccountsCalls calls, const LoadScope &scope, AccountsHost &host, StateMessages &messages,
    SyncTimers &timers)>;
