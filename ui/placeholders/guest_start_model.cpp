/*
 * Runs one guest start at a time: it sets the language, awaits the session call and then either
 * changes the route or keeps an error text. Listeners hear of the start and of a failure; success
 * is seen only as the route change.
 */
#include "placeholders/guest_start_model.h"

#include "app_state/app_state.h"
#include "router/app_router.h"
#include "settings/settings_store.h"

#include <QPointer>
#include <QUrlQuery>

GuestStartModel::GuestStartModel(AppState &state, AppRouter &router, StartSession startSession,
                                 QLocale platformLocale, QObject *parent)
    : QObject(parent)
    , _state(state)
    , _router(router)
    , _startSession(std::move(startSession))
    , _platformLocale(std::move(platformLocale))
{}

QString GuestStartModel::demoLanguage(const QUrl &location, const QLocale &platformLocale)
{
    const QString lang = QUrlQuery(location).queryItemValue(QStringLiteral("lang"));
    if (lang == QLatin1String("de") || lang == QLatin1String("en"))
        return lang;
    return platformLocale.language() == QLocale::German ? QStringLiteral("de")
                                                        : QStringLiteral("en");
}

QCoro::Task<> GuestStartModel::start()
{
    // A second call during a running start ends here without opening another session.
    if (_running)
        co_return;
    _running = true;
    _error.clear();
    emit changed();
    _state.settings().setLanguage(demoLanguage(_router.location(), _platformLocale));
    // The model can be destroyed during the wait, so no member is touched afterwards until this
    // pointer is checked.
    QPointer<GuestStartModel> self(this);
    const Result<void> started = co_await _startSession();
    if (!self)
        co_return;
    _running = false;
    if (started) {
        _router.go(QStringLiteral("/home-page"));
        co_return;
    }
    // The result's message is preferred, with its text as the fallback when that is empty.
    _error = started.error().message.isEmpty() ? started.error().text : started.error().message;
    emit changed();
}
