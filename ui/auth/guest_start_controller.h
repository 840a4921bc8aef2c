#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>
#include <QUrl>

#include <functional>

class AppRouter;
class SettingsStore;

// The guest start behind "/demo" without its widgets: picks the demo's language, sets it, opens a
// guest session and moves on to the board. A failure stays on the screen with the chance to try
// again. A result that arrives after the controller is gone is dropped.
class GuestStartController : public QObject
{
    Q_OBJECT

public:
    using StartSession = std::function<QCoro::Task<Result<void>>()>;

    GuestStartController(SettingsStore &settings, AppRouter &router, StartSession startSession,
                         QLocale platformLocale = QLocale::system(), QObject *parent = nullptr);

    // "de" or "en" from the query "lang"; any other value or none: German when the platform's
    // language is German, else English.
    static QString demoLanguage(const QUrl &location, const QLocale &platformLocale);
    QString demoLanguage() const;

    // Sets (and so stores) the language first, then opens the session.
    QCoro::Task<> startGuestSession();
    // The loading state shows while there is no error text.
    bool isLoading() const { return _error.isEmpty(); }
    // The failure of the last try in the user's words, empty while none.
    const QString &error() const { return _error; }

signals:
    void changed();

private:
    SettingsStore &_settings;
    AppRouter &_router;
    StartSession _startSession;
    QLocale _platformLocale;
    bool _running = false;
    QString _error;
};
