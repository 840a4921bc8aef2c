#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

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
    // The location to go to instead, or the empty text to stay.
    static QString redirect(const QUrl &location, bool hasSession);

    // Goes to the location after the redirects (at most maxRedirects in a row).
    void go(const QString &location);
    const QUrl &location() const { return _location; }
    QString path() const { return _location.path(); }
    // False when no route matches the location: the not-found page shows.
    bool matched() const { return isRoute(path()); }

signals:
    void locationChanged();

private:
    bool _sessionExists() const;

    SessionProbe _hasSession;
    QUrl _location;
};

namespace router {

// The router of the program, or nullptr before the root view made it.
AppRouter *appRouter();
void setAppRouter(AppRouter *router);

} // namespace router
