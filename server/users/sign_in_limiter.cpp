/*
 * Keeps a list of event times per key and refuses a key whose list has reached the limit. Checks
 * and counts first drop the times that have left the window, and take decides and counts under one
 * lock.
 */
#include "users/sign_in_limiter.h"

namespace wexo::server {

SignInLimiter::SignInLimiter(int limit, int windowSeconds)
    : _limit(limit)
    , _windowSeconds(windowSeconds)
{}

// The caller must hold _mutex. With a 60 second window, an event at 10:00:00 is gone at exactly
// 10:01:00.
void SignInLimiter::prune(const QString &key, const QDateTime &now)
{
    auto it = _failures.find(key);
    if (it == _failures.end())
        return;
    const QDateTime oldest = now.addSecs(-_windowSeconds);
    it->removeIf([&](const QDateTime &t) { return t <= oldest; });
    if (it->isEmpty())
        _failures.erase(it);
}

bool SignInLimiter::blocked(const QString &key, const QDateTime &now)
{
    const std::lock_guard lock(_mutex);
    prune(key, now);
    return _failures.value(key).size() >= _limit;
}

bool SignInLimiter::take(const QString &key, const QDateTime &now)
{
    const std::lock_guard lock(_mutex);
    prune(key, now);
    QList<QDateTime> &events = _failures[key];
    if (events.size() >= _limit) {
        // An empty list gets here only with a limit of zero or less; the entry that _failures[key]
        // just made goes again.
        if (events.isEmpty())
            _failures.remove(key);
        return false;
    }
    events.append(now);
    return true;
}

void SignInLimiter::recordFailure(const QString &key, const QDateTime &now)
{
    const std::lock_guard lock(_mutex);
    prune(key, now);
    _failures[key].append(now);
}

void SignInLimiter::clear(const QString &key)
{
    const std::lock_guard lock(_mutex);
    _failures.remove(key);
}

} // namespace wexo::server
