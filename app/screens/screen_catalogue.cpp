#include "screens/screen_catalogue.h"

#include "app_state/app_state.h"
#include "placeholders/auth_placeholder_page.h"
#include "placeholders/guest_start_model.h"
#include "placeholders/guest_start_page.h"
#include "placeholders/home_placeholder_model.h"
#include "placeholders/home_placeholder_page.h"
#include "placeholders/not_found_page.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <chrono>

namespace screen_catalogue {

namespace {

// A guest session that is still opening while the picture is taken.
QCoro::Task<Result<void>> openingSession()
{
    QTimer never;
    never.start(std::chrono::hours(1));
    co_await never;
    co_return Result<void>();
}

QCoro::Task<Result<void>> failingSession()
{
    co_return BackendFailure::local(QStringLiteral("Connection refused"));
}

QCoro::Task<Result<HomeSummary>> fixtureSummary()
{
    co_return HomeSummary{QStringLiteral("Wexo"), 12};
}

QCoro::Task<Result<void>> noSignOut()
{
    co_return Result<void>();
}

QList<ScreenEntry> placeholders()
{
    QList<ScreenEntry> list;
    for (bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        list.append({QStringLiteral("auth") + mode, QStringLiteral("/auth"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new AuthPlaceholderPage(state, router);
                     }});
        list.append({QStringLiteral("demo") + mode, QStringLiteral("/demo"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new GuestStartPage(
                             state, router,
                             new GuestStartModel(state, router, openingSession, QLocale()));
                     }});
        list.append({QStringLiteral("demo-failed") + mode, QStringLiteral("/demo"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new GuestStartPage(
                             state, router,
                             new GuestStartModel(state, router, failingSession, QLocale()));
                     }});
        list.append({QStringLiteral("home") + mode, QStringLiteral("/home-page"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new HomePlaceholderPage(
                             state, new HomePlaceholderModel(router, fixtureSummary, noSignOut));
                     }});
        list.append({QStringLiteral("not-found") + mode, QStringLiteral("/settings"), dark,
                     [](AppState &state, AppRouter &router) -> QWidget * {
                         return new NotFoundPage(state, router);
                     }});
    }
    return list;
}

} // namespace

const QList<ScreenEntry> &screens()
{
    static const QList<ScreenEntry> list = placeholders();
    return list;
}

} // namespace screen_catalogue
