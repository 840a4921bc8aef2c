/*
 * Starts a guest session for the demo and moves on to the home page when it succeeds. Language,
 * error and the running flag are set before the await; the outcome either changes the route or
 * fills _error, from which isLoading() is derived.
 */
#include "auth/guest_start_controller.h"

#include "auth/auth_error_utils.h"
#include "router/app_router.h"
#include "settings/store/settings_store.h"
#include "translator.h"

#include <QPointer>
#include <QUrlQuery>

GuestStartController::GuestStartController(SettingsStore &settings, AppRouter &router,
                                           StartSession startSession, QLocale platformLocale,
                                           QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _router(router)
    , _startSession(std::move(startSession))
    , _platformLocale(std::move(platformLocale))
{}

QString GuestStartController::demoLanguage(const QUrl &location, const QLocale &platformLocale)
{
    const QString lang = QUrlQuery(location).queryItemValue(QStringLiteral("lang"));
    // Only the exact values count: "?lang=de-AT" falls through to the platform's language.
    if (lang == QLatin1String("de") || lang == QLatin1String("en"))
        return lang;
    return platformLocale.language() == QLocale::German ? QStringLiteral("de")
                                                        : QStringLiteral("en");
}

QString GuestStartController::demoLanguage() const
{
    return demoLanguage(_router.location(), _platformLocale);
}

QCoro::Task<> GuestStartController::startGuestSession()
{
    // A second call during a running start ends here, so only one session is requested at a time.
    if (_running)
        co_return;
    _running = true;
    // Stored before the sign-in, so a failed start still speaks the demo's language.
    _settings.setLanguage(demoLanguage());
    // Clearing the error brings the loading state back on a retry.
    _error.clear();
    emit changed();
    QPointer<GuestStartController> self(this);
    const Result<void> started = co_await _startSession();
    if (!self)
        co_return;
    _running = false;
    if (started) {
        _router.go(QStringLiteral("/home-page"));
        co_return;
    }
    _error = auth_error_utils::authErrorMessage(started.error(), Translator(_settings.isGerman()));
    emit changed();
}
