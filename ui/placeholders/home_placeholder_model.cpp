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
    std::optional<HomeSummary> summary;
    QString failure;
    try {
        summary = co_await _load();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    _summary = summary;
    _error = failure;
    emit changed();
}

QCoro::Task<> HomePlaceholderModel::signOut()
{
    AppRouter *router = &_router;
    try {
        co_await _signOut();
    } catch (const std::exception &) {
        // The device's session is gone either way; the server forgets it on its own.
    }
    router->go(QStringLiteral("/auth"));
}
