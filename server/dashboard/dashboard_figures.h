#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wexo::server {

class Database;

// What the administrator's console reads of the store: accounts and guests, usage figures and
// one user's detail. Activity is the latest sign-in, token refresh or node change in a workspace
// the user owns; days are UTC calendar days ("YYYY-MM-DD").
namespace dashboard_figures {

// A guest is deleted this long after it started.
constexpr qint64 guestLifetimeSeconds = 7 * 24 * 3600;
// The daily series reaches back at most this many days, today included.
constexpr int maxSeriesDays = 730;
// A user's detail shows this many days of activity, today included.
constexpr int detailDays = 30;

// {"users": [...], "guests": [...]}, newest first.
QJsonObject users(Database &db, const QDateTime &now);
// {"metrics": {...}, "series": [...]}: one point per day from the first registration to today.
QJsonObject metrics(Database &db, const QDateTime &now);
// {"detail": {...}}, or none for an unknown user.
std::optional<QJsonObject> detail(Database &db, const QString &userId, const QDateTime &now);

} // namespace dashboard_figures

} // namespace wexo::server
