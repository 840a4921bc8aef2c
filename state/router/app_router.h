#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// What the redirect knows of the session.
struct RedirectFacts
{
    bool hasSession = false;
    bool recoveryPending = false;
};

// The routes of the program and the one redirect that guards them. Locations are paths with an
// optional query ("/demo?lang=en"). The router does not listen to the session: the screens that
// sign in or out navigate themselves, and the redirect applies on that navigation.
class AppRouter : public QObject
{
    Q_OBJECT

public:
    // Whether a backend session exists; a throw counts as none.
    using SessionProbe = std::function<bool()>;

    static constexpr int maxRedirects = 5;

    explicit AppRouter(SessionProbe hasSession, QObject *parent = nullptr);

    // The routed paths, in table order.
    static const QStringList &routes();
    static bool isRoute(const QString &path);

    // Where the program starts for the route the desktop names: "/home-page" for none, an
    // empty one or "/"; the named route otherwise.
    static QString startLocation(const QString &platformRoute);
    // The location to go to instead, or the empty text to stay. While a password recovery is
    // pending, "/auth" stays open to its session, which the reset link signed in.
    static QString redirect(const QUrl &location, RedirectFacts facts);

    // Goes to the location after the redirects (at most maxRedirects in a row).
    void go(const QString &location);
    const QUrl &location() const { return _location; }
    QString path() const { return _location.path(); }
    // False when no route matches the location: the not-found page shows.
    bool matched() const { return isRoute(path()); }

    // A reset link was opened: the sign-in screen asks for the new password. Pending until the
    // password is saved or the router leaves "/auth".
    bool recoveryPending() const { return _recoveryPending; }
    void setRecoveryPending(bool pending) { _recoveryPending = pending; }

signals:
    void locationChanged();

private:
    bool _sessionExists() const;

    SessionProbe _hasSession;
    QUrl _location;
    bool _recoveryPending = false;
};

namespace router {

// The router of the program, or nullptr before the root view made it.
AppRouter *appRouter();
void setAppRouter(AppRouter *router);

} // namespace router
