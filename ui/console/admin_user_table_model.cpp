/*
 * Holds the rules behind the tables as free functions that take their data as arguments and keep
 * no state. The search compares a normalised query with prepared haystacks and yields positions,
 * which tickOf and selectAll use as indices, so they must be given the same list the haystacks
 * came from. The countdown functions get the current time passed in, so one reading can serve a
 * whole build.
 */
#include "console/admin_user_table_model.h"

#include "app_translations.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"

namespace admin_user_table {

namespace {

constexpr qint64 userTableMicrosPerHour = 3'600'000'000LL;
constexpr qint64 userTableMicrosPerDay = 86'400'000'000LL;

} // namespace

QString normalisedQuery(const QString &query)
{
    return query.trimmed().toLower();
}

QString haystack(const AdminUser &user)
{
    // The blank keeps a query from matching across the seam: for the name "Ann" and an e-mail
    // starting with "bo", "nbo" finds nothing while "ann bo" does.
    return user.name.toLower() + u' ' + user.email.toLower();
}

QList<qsizetype> visibleRows(const QStringList &haystacks, const QString &normalised)
{
    QList<qsizetype> rows;
    rows.reserve(haystacks.size());
    for (qsizetype i = 0; i < haystacks.size(); ++i) {
        // contains is case-sensitive, so the query must have gone through normalisedQuery. An
        // empty one finds every account.
        if (normalised.isEmpty() || haystacks.at(i).contains(normalised))
            rows.append(i);
    }
    return rows;
}

Tick tickOf(const QList<AdminUser> &users, const QList<qsizetype> &visible,
            const QSet<QString> &selected)
{
    qsizetype ticked = 0;
    for (qsizetype row : visible)
        ticked += selected.contains(users.at(row).id) ? 1 : 0;
    // Tested first because with no visible account the comparison below, 0 == 0, would report a
    // ticked box.
    if (ticked == 0)
        return Tick::Unticked;
    return ticked == visible.size() ? Tick::Ticked : Tick::Mixed;
}

QSet<QString> selectAll(const QList<AdminUser> &users, const QList<qsizetype> &visible,
                        const QSet<QString> &selected)
{
    QSet<QString> next = selected;
    // Decided once, before next changes. With a, b, c visible and a and hidden z selected, the box
    // is mixed and the result is a, b, c, z; a second click leaves z.
    const bool clear = tickOf(users, visible, selected) == Tick::Ticked;
    for (qsizetype row : visible) {
        if (clear)
            next.remove(users.at(row).id);
        else
            next.insert(users.at(row).id);
    }
    return next;
}

QSet<QString> toggled(const QSet<QString> &selected, const QString &id)
{
    QSet<QString> next = selected;
    // remove reports whether the id was there, so a failed removal means it has to be added.
    if (!next.remove(id))
        next.insert(id);
    return next;
}

QList<AdminUser> selectedUsers(const QList<AdminUser> &users, const QSet<QString> &selected)
{
    QList<AdminUser> chosen;
    if (selected.isEmpty())
        return chosen;
    for (const AdminUser &user : users) {
        if (selected.contains(user.id))
            chosen.append(user);
    }
    return chosen;
}

bool isSelf(const QString &email, const QString &currentEmail)
{
    const QString own = currentEmail.trimmed().toLower();
    return !own.isEmpty() && email.trimmed().toLower() == own;
}

QString displayText(const AdminUser &user)
{
    return user.name.isEmpty() ? user.email : user.name;
}

QString initial(const AdminUser &user)
{
    const QString text = displayText(user);
    return text.isEmpty() ? QStringLiteral("?") : text.left(1).toUpper();
}

QString guestName(const QString &id, const Translator &texts)
{
    return texts(QStringLiteral("admin_guest_name"), {{QStringLiteral("id"), id.left(8)}});
}

QString stamp(const std::optional<QDateTime> &instant, const Translator &texts)
{
    if (!instant || !instant->isValid())
        return texts(QStringLiteral("admin_never_active"));
    return date_utils::formatDayMonthYear(*instant) + u' ' + date_utils::formatTimeHm(*instant);
}

qint64 nowMicros()
{
    return DomainClock::now().toMSecsSinceEpoch() * 1000;
}

qint64 remainingMicros(const QDateTime &deleteAt, qint64 nowMicros)
{
    return deleteAt.toMSecsSinceEpoch() * 1000 - nowMicros;
}

QString remainingLabel(const QDateTime &deleteAt, qint64 nowMicros, const Translator &texts)
{
    const qint64 left = remainingMicros(deleteAt, nowMicros);
    // Must come before the division, which truncates towards zero: 30 minutes overdue would become
    // 0 hours and read as 1 hour left.
    if (left < 0)
        return texts(QStringLiteral("admin_guest_delete_due"));
    const qint64 hours = left / userTableMicrosPerHour;
    // Both units round down: 47 h 59 min gives 47 hours, 71 h gives 2 days.
    if (hours >= 48)
        return texts(QStringLiteral("admin_guest_delete_in_days"),
                     {{QStringLiteral("count"), left / userTableMicrosPerDay}});
    return texts(QStringLiteral("admin_guest_delete_in_hours"),
                 {{QStringLiteral("count"), std::max<qint64>(hours, 1)}});
}

bool isUrgent(const QDateTime &deleteAt, qint64 nowMicros)
{
    return remainingMicros(deleteAt, nowMicros) / userTableMicrosPerHour < 24;
}

} // namespace admin_user_table
