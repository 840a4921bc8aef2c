/*
 * Reads the open tasks with a deadline, groups them by workspace owner and mails what is due. The
 * rows come from the hosted connection if there is one, otherwise from a local database opened for
 * the run, and both end as the same list of owners. dueNow then picks the reminders and the digest
 * for each owner, and the outbox decides by key whether a mail still has to go out. Without open
 * or openHosted, run does nothing.
 */
#include "chores/reminder_job.h"

#include "api/api_error.h"
#include "api/server_options.h"
#include "chores/hosted_chores.h"
#include "log/server_log.h"
#include "outbox/mail_outbox.h"
#include "sql/database.h"

#include <QHash>
#include <QSqlQuery>

#include <exception>

namespace wexo::server {

namespace {

// Both stores answer these columns, in this order.
enum Column {
    NodeId,
    WorkspaceId,
    WorkspaceName,
    Title,
    Deadline,
    ReminderDays,
    UserId,
    Email,
    Language,
    TimeZone,
    Reminders,
    Digest,
    // Has to stay last: ownersOf reads the columns 0 to Hour, 13 in all. A new column goes before
    // it, at the same place in the SELECT.
    Hour
};

// Turns one row per task into one entry per user, with the owner's fields taken from that user's
// first row. Rows of users a, b, a give two owners, a with two tasks and b with one, so the rows
// need not be sorted by user.
QList<ReminderOwner> group(const QList<QVariantList> &rows)
{
    QList<ReminderOwner> owners;
    // Holds positions in the list and not pointers, since appending an owner may move the others.
    QHash<QString, qsizetype> index;
    for (const QVariantList &row : rows) {
        const QString user = row[UserId].toString();
        auto found = index.constFind(user);
        if (found == index.cend()) {
            ReminderOwner owner;
            owner.userId = user;
            owner.email = row[Email].toString();
            owner.language = row[Language].toString();
            owner.timeZone = row[TimeZone].toString();
            // A user who never saved the settings has their defaults.
            owner.reminders = row[Reminders].isNull() || row[Reminders].toBool();
            owner.digest = !row[Digest].isNull() && row[Digest].toBool();
            owner.hour = row[Hour].isNull() ? 7 : row[Hour].toInt();
            // The size before the append is the position the new owner is about to get.
            found = index.insert(user, owners.size());
            owners.append(owner);
        }
        ReminderTask task;
        task.nodeId = row[NodeId].toString();
        task.workspaceId = row[WorkspaceId].toString();
        task.workspaceName = row[WorkspaceName].toString();
        task.title = row[Title].toString();
        task.deadline = QDateTime::fromString(row[Deadline].toString(), Qt::ISODateWithMs);
        // Text that neither format can parse leaves the deadline invalid, and the task is still
        // added.
        if (!task.deadline.isValid())
            task.deadline = QDateTime::fromString(row[Deadline].toString(), Qt::ISODate);
        if (!row[ReminderDays].isNull())
            task.reminderDays = row[ReminderDays].toInt();
        owners[*found].tasks.append(task);
    }
    return owners;
}

} // namespace

ReminderJob::ReminderJob(const ServerOptions &options, MailOutbox &outbox)
    : _options(options)
    , _outbox(outbox)
{}

ReminderJob::~ReminderJob() = default;

bool ReminderJob::open(const QString &storePath, StoreWriter &writer, QString *error)
{
    _storePath = storePath;
    _writer = &writer;
    // Tried now so that a store it cannot open stops the start; held only while a run reads it.
    return Database().open(storePath, error, &writer);
}

// The inner joins leave out workspaces without an owner, while the LEFT JOIN keeps owners with no
// settings row; their settings arrive as null and group fills in the defaults. COALESCE makes a
// task with a null status count as open, because NULL NOT IN (...) is not true and would drop the
// row.
QList<ReminderOwner> ReminderJob::ownersOf(Database &db)
{
    // The owner of a task is the owner of its workspace; only confirmed accounts get mail.
    QSqlQuery query = db.exec(QStringLiteral(
        "SELECT n.id, w.id, w.name, n.title, n.deadline, n.reminder_days, u.id, u.email,"
        " p.language, p.time_zone, p.email_task_reminders, p.email_overdue_digest,"
        " p.email_notify_hour"
        " FROM nodes n JOIN workspaces w ON w.id = n.workspace_id"
        " JOIN auth_users u ON u.id = w.owner_id"
        " LEFT JOIN user_preferences p ON p.user_id = u.id"
        " WHERE n.deadline IS NOT NULL AND COALESCE(n.status, '') NOT IN ('done', 'dropped')"
        " AND u.email IS NOT NULL AND u.email_confirmed_at IS NOT NULL AND NOT u.is_anonymous"
        " ORDER BY u.id, n.deadline, n.id"));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i <= Hour; ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    return group(rows);
}

QList<ReminderOwner> ReminderJob::ownersOf(const QList<QVariantList> &rows)
{
    return group(rows);
}

int ReminderJob::run()
{
    if (!_writer && !_hosted)
        return 0;
    // Declared outside the try block, so that after an exception the result still counts the mails
    // sent before it.
    int sent = 0;
    try {
        QList<ReminderOwner> owners;
        if (_hosted) {
            owners = _hosted->reminderOwners();
        } else {
            // Lives in this branch only: the connection is closed before the first mail is
            // handled, and the owners are plain values by then.
            Database db;
            QString error;
            if (!db.open(_storePath, &error, _writer)) {
                qCWarning(lcServerMail).noquote() << "reminders could not be read:" << error;
                return 0;
            }
            owners = ownersOf(db);
        }
        // Read once, so that all owners of a run are judged by the same moment.
        const QDateTime now = _options.now();
        const auto before = [this](const QString &key) { return _outbox.mailedBefore(key); };
        // The callback gets the texts only when the outbox does not submit mail itself and a
        // callback is set.
        const bool desktop = !_outbox.submits() && _options.onReminder;
        for (const ReminderOwner &owner : owners) {
            const OwnerSchedule due = dueNow(owner, now, before);
            for (const DueReminder &reminder : due.reminders) {
                const ReminderText mail = reminderText(owner.language, reminder);
                // A false answer means this key brought no new mail, so it is neither counted nor
                // passed to the callback.
                if (!_outbox.sendOnce(reminder.key, owner.email, QStringLiteral("reminder"),
                                      mail.subject, mail.text, now))
                    continue;
                ++sent;
                if (desktop)
                    _options.onReminder({owner.userId, reminder.task.nodeId,
                                         reminder.task.workspaceId, mail.subject, mail.text});
            }
            if (!due.digest)
                continue;
            const ReminderText mail = digestText(owner.language, *due.digest, owner.timeZone);
            if (!_outbox.sendOnce(due.digest->key, owner.email, QStringLiteral("digest"),
                                  mail.subject, mail.text, now))
                continue;
            ++sent;
            // The callback takes a single task, so the first overdue one stands for the whole
            // digest. This relies on dueNow giving a digest only when its list has an entry.
            const ReminderTask &first = due.digest->overdue.first();
            if (desktop)
                _options.onReminder(
                    {owner.userId, first.nodeId, first.workspaceId, mail.subject, mail.text});
        }
    } catch (const ApiError &e) {
        qCWarning(lcServerMail).noquote() << "reminders could not be read:" << e.message();
    } catch (const std::exception &e) {
        qCWarning(lcServerMail) << "reminders could not be read:" << e.what();
    }
    return sent;
}

} // namespace wexo::server
