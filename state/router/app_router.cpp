/*
 * Decides which location the program stands at by passing each navigation through one session
 * check. go() asks redirect() for a replacement until it answers the empty text, then stores the
 * location and emits locationChanged. redirect() works only on the facts handed to it, so go()
 * gathers the session state and the recovery flag afresh for each hop.
 */
#include "router/app_router.h"

#include "store/state_log.h"

#include <QDebug>

namespace {
AppRouter *s_router = nullptr;
}

AppRouter::AppRouter(SessionProbe hasSession, QObject *parent)
    : QObject(parent)
    , _hasSession(std::move(hasSession))
{}

const QStringList &AppRouter::routes()
{
    static const QStringList paths = {
        QStringLiteral("/home-page"),
        QStringLiteral("/auth"),
        QStringLiteral("/demo"),
        QStringLiteral("/m365-connected"),
        QStringLiteral("/google-connected"),
    };
    return paths;
}

bool AppRouter::isRoute(const QString &path)
{
    return routes().contains(path);
}

QString AppRouter::startLocation(const QString &platformRoute)
{
    if (platformRoute.isEmpty() || platformRoute == QLatin1String("/"))
        return QStringLiteral("/home-page");
    return platformRoute;
}

QString AppRouter::redirect(const QUrl &location, RedirectFacts facts)
{
    // Only the path is judged, so "/demo?lang=en" counts as "/demo" and keeps its query when no
    // redirect applies.
    const QString path = location.path();
    const bool signInPath = path == QLatin1String("/auth") || path == QLatin1String("/demo");
    if (facts.hasSession) {
        if (facts.recoveryPending && path == QLatin1String("/auth"))
            return QString();
        return signInPath ? QStringLiteral("/home-page") : QString();
    }
    return signInPath ? QString() : QStringLiteral("/auth");
}

void AppRouter::go(const QString &location)
{
    QUrl target(location.isEmpty() ? QStringLiteral("/") : location);
    // With the limit of 5, five replacements are followed; a sixth is logged and the location
    // reached so far is kept.
    for (int hops = 0; hops <= maxRedirects; ++hops) {
        const QString next =
            redirect(target, {.hasSession = _sessionExists(), .recoveryPending = _recoveryPending});
        if (next.isEmpty())
            break;
        if (hops == maxRedirects) {
            qCDebug(lcStateSession).noquote() << "Too many redirects from " + location;
            break;
        }
        target = QUrl(next);
    }
    _location = target;
    if (path() != QLatin1String("/auth"))
        _recoveryPending = false;
    emit locationChanged();
}

bool AppRouter::_sessionExists() const
{
    try {
        return _hasSession && _hasSession();
    } catch (...) {
        return false;
    }
}

namespace router {

AppRouter *appRouter()
{
    return s_router;
}

void setAppRouter(AppRouter *router)
{
    s_router = router;
}

} // namespace router
