#pragma once

#include "admin/admin_user.h"
#include "translator.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the account and guest tables derive from the console's lists, without widgets. The tables
// never change what they were given: every change of the selection is a new set.
namespace admin_user_table {

enum class Tick { Unticked, Mixed, Ticked };

// The search text as the filter uses it: trimmed and lower-cased.
QString normalisedQuery(const QString &query);
// What an account is searched by: its name and e-mail, lower-cased, joined by one blank.
QString haystack(const AdminUser &user);
// The positions of the accounts the normalised query finds in their haystacks, in list order.
QList<qsizetype> visibleRows(const QStringList &haystacks, const QString &normalised);
// The header box over the visible accounts: ticked only when there is one and all are selected.
Tick tickOf(const QList<AdminUser> &users, const QList<qsizetype> &visible,
            const QSet<QString> &selected);
// The header box's click: a ticked box clears the visible accounts, else selects them all;
// hidden accounts keep their state.
QSet<QString> selectAll(const QList<AdminUser> &users, const QList<qsizetype> &visible,
                        const QSet<QString> &selected);
QSet<QString> toggled(const QSet<QString> &selected, const QString &id);
// Every account of the list, visible or not, whose id is selected, in list order.
QList<AdminUser> selectedUsers(const QList<AdminUser> &users, const QSet<QString> &selected);
// The administrator's own account: both addresses trimmed and lower-cased, as the administrator
// test compares them; a blank own address is nobody's.
bool isSelf(const QString &email, const QString &currentEmail);

// The name when there is one, else the e-mail.
QString displayText(const AdminUser &user);
// The avatar's letter: the display text's first character upper-cased, or "?".
QString initial(const AdminUser &user);
// "Guest " and the id, cut to its first 8 characters.
QString guestName(const QString &id, const Translator &texts);
// Local D.M.YYYY HH:MM, or "admin_never_active" for an absent instant.
QString stamp(const std::optional<QDateTime> &instant, const Translator &texts);

// "Now" for the countdowns, in microseconds since the epoch, taken once per build.
qint64 nowMicros();
// Microseconds until the deletion instant (negative once past).
qint64 remainingMicros(const QDateTime &deleteAt, qint64 nowMicros);
// "With the next run" once past, whole days from 48 h on, else whole hours but at least 1.
QString remainingLabel(const QDateTime &deleteAt, qint64 nowMicros, const Translator &texts);
// Less than 24 whole hours left, a past instant included.
bool isUrgent(const QDateTime &deleteAt, qint64 nowMicros);

} // namespace admin_user_table
