#pragma once

#include "store/state_aspects.h"

#include <functional>

class AccountsStore;
class BoardStore;
class CapacityStore;
class QObject;
class SettingsStore;
class WorkspacesStore;

// The stores the velocity section and its cards read, and those whose changes move what they
// show: meetings and the work hours count against the day's capacity.
struct StatisticsStores
{
    BoardStore &board;
    CapacityStore &capacity;
    WorkspacesStore &workspaces;
    AccountsStore &accounts;
    SettingsStore &settings;

    // Calls react whenever one of the stores notes one of the aspects, while context lives. A
    // change of the accounts counts as one of the capacity.
    void follow(QObject *context, StateAspects aspects, const std::function<void()> &react) const;
};
