#pragma once

#include "client/result.h"
#include "placeholders/home_summary.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

class AppRouter;

// The interim "/home-page": the active workspace and how many nodes it holds, and signing out.
class HomePlaceholderModel : public QObject
{
    Q_OBJECT

public:
    using LoadSummary = std::function<QCoro::Task<Result<HomeSummary>>()>;
    using SignOut = std::function<QCoro::Task<Result<void>>()>;

    HomePlaceholderModel(AppRouter &router, LoadSummary load, SignOut signOut,
                         QObject *parent = nullptr);

    QCoro::Task<> load();
    // Ends the session and goes to sign-in, also when the backend could not be told.
    QCoro::Task<> signOut();

    const std::optional<HomeSummary> &summary() const { return _summary; }
    const QString &error() const { return _error; }

signals:
    void changed();

private:
    AppRouter &_router;
    LoadSummary _load;
    SignOut _signOut;
    std::optional<HomeSummary> _summary;
    QString _error;
};
