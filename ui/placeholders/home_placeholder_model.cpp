/*
 * Loads the workspace summary and ends the session through two injected calls, keeping the last
 * result for a page to read.
 */
#include "placeholders/home_placeholder_model.h"

#include "router/app_router.h"

#include <QPointer>

HomePlaceholderModel::HomePlaceholderModel(AppRouter &router, LoadSummary load, SignOut signOut,
                                           QObject *parent)
    : QObject(parent)
    , _router(router)
    , _load(std::move(load))
    , _signOut(std::move(signOut))
{}

QCoro::Task<> HomePlaceholderModel::load()
{
    QPointer<HomePlaceholderModel> self(this);
    const Result<HomeSummary> loaded = co_await _load();
    if (!self)
        co_return;
    // Summary and error are both replaced on each load, so a failure drops the earlier summary and
    // a success clears the earlier error.
    _summary = loaded ? std::optional<HomeSummary>(loaded.value()) : std::nullopt;
    _error = loaded ? QString() : loaded.error().message;
    emit changed();
}

QCoro::Task<> HomePlaceholderModel::signOut()
{
    // Held locally because the model may be destroyed during the wait, while the route change must
    // still happen.
    AppRouter *router = &_router;
    // The device's session is gone even when the backend was not told; it forgets it later.
    [[maybe_unused]] const Result<void> told = co_await _signOut();
    router->go(QStringLiteral("/auth"));
}
