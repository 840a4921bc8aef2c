#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

namespace wexo::server {

// Counts failed password sign-ins per address and client (or guest sign-ups per address) within
// a sliding window; once the limit is reached further attempts are refused until the window has
// passed. Shared by the threads that serve requests.
class SignInLimiter
{
public:
    SignInLimiter(int limit, int windowSeconds);

    bool blocked(const QString &key, const QDateTime &now);
    // Counts one event of the key unless the limit is reached; false then, and nothing counted.
    bool take(const QString &key, const QDateTime &now);
    void recordFailure(const QString &key, const QDateTime &now);
    void clear(const QString &key);

private:
    void prune(const QString &key, const QDateTime &now);

    int _limit;
    int _windowSeconds;
    std::mutex _mutex;
    QHash<QString, QList<QDateTime>> _failures;
};

} // namespace wexo::server
