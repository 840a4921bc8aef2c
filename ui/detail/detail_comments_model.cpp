/*
 * Stateless functions that turn comment records into the order, labels and text the comments
 * section shows and stores; the current instant is passed in, while the time zone comes from
 * DomainClock.
 */
#include "detail/detail_comments_model.h"

#include "time/domain_clock.h"

#include <algorithm>

namespace detail_comments_model {

QList<NodeComment> ordered(QList<NodeComment> oldestFirst, bool newestFirst)
{
    if (newestFirst)
        std::reverse(oldestFirst.begin(), oldestFirst.end());
    return oldestFirst;
}

bool isEdited(const NodeComment &comment)
{
    // The comparison is strict: an update exactly 2 seconds after creation still counts as
    // unedited.
    return comment.updatedAt > comment.createdAt.addSecs(2);
}

QString stamp(const QDateTime &at, const QDateTime &now, const Translator &texts)
{
    const QTimeZone zone = DomainClock::timeZone();
    const QDateTime local = at.toTimeZone(zone);
    // Both instants move to the same zone before their dates are compared. With now at 00:10, a
    // comment from 23:50 is yesterday's, though only 20 minutes old.
    const QDate today = now.toTimeZone(zone).date();
    const QString time = local.toString(QStringLiteral("HH:mm"));
    if (local.date() == today)
        return texts(QStringLiteral("stamp_today"), {{QStringLiteral("time"), time}});
    if (local.date() == today.addDays(-1))
        return texts(QStringLiteral("stamp_yesterday"), {{QStringLiteral("time"), time}});
    return QStringLiteral("%1.%2.%3, %4")
        .arg(local.date().day())
        .arg(local.date().month())
        .arg(local.date().year())
        .arg(time);
}

QString authorName(const NodeComment &comment, const Translator &texts)
{
    return comment.authorName ? *comment.authorName : texts(QStringLiteral("detail_comments_user"));
}

QString avatarLetter(const NodeComment &comment, const Translator &texts)
{
    const QString name = authorName(comment, texts);
    if (name.isEmpty())
        return QStringLiteral("U");
    // A character outside the basic plane takes two UTF-16 units; cutting after one would leave
    // half a pair.
    const qsizetype units = name.size() > 1 && name.at(0).isHighSurrogate() ? 2 : 1;
    return name.left(units).toUpper();
}

std::optional<QString> storedText(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace detail_comments_model
