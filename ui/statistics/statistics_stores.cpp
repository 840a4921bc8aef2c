/*
 * Subscribes one callback to the stores behind the statistics, choosing for each store which of
 * the caller's aspects apply.
 */
#include "statistics/statistics_stores.h"

#include "accounts/accounts_store.h"
#include "board/store/board_store.h"
#include "capacity/capacity_store.h"
#include "settings/store/settings_store.h"
#include "workspaces/workspaces_store.h"

namespace {

// What the settings note that moves the day or the accounts shown.
constexpr StateAspects settingsAspects =
    StateAspect::Capacity | StateAspect::Accounts | StateAspect::WorkHours;

} // namespace

void StatisticsStores::follow(QObject *context, StateAspects aspects,
                              const std::function<void()> &react) const
{
    StateStore::subscribe(board, context, aspects, react);
    StateStore::subscribe(capacity, context, aspects, react);
    StateStore::subscribe(workspaces, context, aspects, react);
    // Other changes of the settings do not reach the callback, even if the caller asked for their
    // aspects.
    if (aspects & settingsAspects)
        StateStore::subscribe(settings, context, aspects & settingsAspects, react);
    // The accounts note their own aspects, so the caller's set is replaced here instead of passed
    // on.
    if (aspects & StateAspect::Capacity)
        StateStore::subscribe(accounts, context, state_aspects::accounts, react);
}
