#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace wexo::server {

// Counts failed password sign-ins per address and client within a sliding window; once the
// limit is reached further attempts are refused until the window has passed.
class SignInLimiter
{
public:
    SignInLimiter(int limit, int windowSeconds);

    bool blocked(const QString &key, const QDateTime &now);
    void recordFailure(const QString &key, const QDateTime &now);
    void clear(const QString &key);

private:
    void prune(const QString &key, const QDateTime &now);

    int _limit;
    int _windowSeconds;
    QHash<QString, QList<QDateTime>> _failures;
};

} // namespace wexo::server
