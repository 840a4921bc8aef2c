#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QObject>
#include <QUrl>

#include <functional>

class AppRouter;
class AppState;

// The guest start behind "/demo": picks the demo's language, sets it, opens a guest session and
// moves on to the board. A failure stays on the page with the chance to try again.
class GuestStartModel : public QObject
{
    Q_OBJECT

public:
    using StartSession = std::function<QCoro::Task<Result<void>>()>;

    GuestStartModel(AppState &state, AppRouter &router, StartSession startSession,
                    QLocale platformLocale = QLocale::system(), QObject *parent = nullptr);

    // "de" or "en" from the query "lang"; any other value or none: German when the platform's
    // language is German, else English.
    static QString demoLanguage(const QUrl &location, const QLocale &platformLocale);

    QCoro::Task<> start();
    bool isRunning() const { return _running; }
    // The failure of the last try, empty while none.
    const QString &error() const { return _error; }

signals:
    void changed();

private:
    AppState &_state;
    AppRouter &_router;
    StartSession _startSession;
    QLocale _platformLocale;
    bool _running = false;
    QString _error;
};
