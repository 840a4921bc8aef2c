/*
 * Fetches one user's detail and turns users and details into the texts, chips and tiles a view can
 * show as they are. load() stores either the detail or a failure text and then emits changed;
 * setHoverIndex() emits the same signal, so a listener has to read the state to learn what is new.
 * The functions that build the content are static and depend only on their arguments, so a view
 * can call them again with another translator without loading anew.
 */
#include "console/admin_user_detail_model.h"

#include "app_translations.h"
#include "console/admin_console_calls.h"
#include "console/admin_dashboard_controller.h"
#include "rules/file_utils.h"
#include "time/date_utils.h"

#include <QPointer>

namespace {

QString detailText(const char *key, const Translator &texts, const AppTranslations::Args &args = {})
{
    return texts(QString::fromLatin1(key), args);
}

// Hands the number over under the name "count", so the translated text decides where it stands.
QString detailCount(const char *key, const Translator &texts, qint64 count)
{
    return detailText(key, texts, {{QStringLiteral("count"), count}});
}

} // namespace

// Nothing is fetched yet, but with neither detail nor error set isLoading() is already true, so a
// view shows its loading state from the start.
AdminUserDetailModel::AdminUserDetailModel(AdminUser user, AdminConsoleCalls &calls,
                                           QObject *parent)
    : QObject(parent)
    , _user(std::move(user))
    , _calls(calls)
{}

// An empty index means that no day is hovered. Going from 3 to 3, or from empty to empty, returns
// false without a signal; going from 3 to empty stores it, emits and returns true.
bool AdminUserDetailModel::setHoverIndex(std::optional<qsizetype> index)
{
    if (_hoverIndex == index)
        return false;
    _hoverIndex = index;
    emit changed();
    return true;
}

QCoro::Task<> AdminUserDetailModel::load()
{
    // Taken before the wait, because the model can be destroyed while the coroutine is suspended.
    // After resuming, no member may be touched until this pointer has been checked.
    QPointer<AdminUserDetailModel> self(this);
    const Result<AdminUserDetail> loaded = co_await _calls.fetchUserDetail(_user.id);
    if (!self)
        co_return;
    // Only one of the two is set. isLoading() turns false through a detail or through an error
    // text that is not empty.
    if (loaded)
        _detail = loaded.value();
    else
        _error = AdminDashboardController::failureText(loaded.error());
    // Comes after the result is stored, since listeners read the model directly while the signal
    // runs.
    emit changed();
}

// The guest case comes first, so a guest's name or address is not used here. An id shorter than 8
// characters is shown whole.
QString AdminUserDetailModel::title(const AdminUser &user, const Translator &texts)
{
    if (user.isGuest)
        return detailText("admin_guest_name", texts, {{QStringLiteral("id"), user.id.left(8)}});
    return user.name.isEmpty() ? user.email : user.name;
}

// Fits title() for accounts: with a name, the title shows the name and this the address; without
// one, the title already shows the address and this stays empty, so it does not appear twice.
QString AdminUserDetailModel::subtitle(const AdminUser &user)
{
    return user.name.isEmpty() ? QString() : user.email;
}

QString AdminUserDetailModel::stamp(const std::optional<QDateTime> &instant,
                                    const Translator &texts)
{
    // A missing instant gives a text of its own, so the line built around it is never left with a
    // gap.
    if (!instant)
        return detailText("admin_never_active", texts);
    return date_utils::formatDayMonthYear(*instant) + QLatin1Char(' ') +
           date_utils::formatTimeHm(*instant);
}

// No chip here is active, since these are facts and not features switched on or off. Providers
// give one chip each, and an empty language or time zone gives none.
QList<AdminUserDetailModel::Chip> AdminUserDetailModel::factChips(const AdminUserDetail &detail,
                                                                  const Translator &texts)
{
    QList<Chip> chips;
    for (const QString &provider : detail.providers)
        chips.append(
            {detailText("admin_detail_provider", texts, {{QStringLiteral("provider"), provider}}),
             false, Icon::Login});
    if (!detail.language.isEmpty())
        chips.append({detail.language.toUpper(), false, Icon::Globe});
    if (!detail.timeZone.isEmpty())
        chips.append({detail.timeZone, false, Icon::Clock});
    // The theme is a plain bool, so one of the two chips is added in every case and the list is
    // never empty.
    if (detail.isDark)
        chips.append({detailText("admin_detail_theme_dark", texts), false, Icon::DarkMode});
    else
        chips.append({detailText("admin_detail_theme_light", texts), false, Icon::LightMode});
    return chips;
}

QList<AdminUserDetailModel::DateLine> AdminUserDetailModel::dateLines(const AdminUser &user,
                                                                      const Translator &texts)
{
    // The finished stamp is passed as an argument, so each translation places the date where its
    // sentence needs it.
    const auto line = [&texts](const char *key, const std::optional<QDateTime> &instant) {
        return detailText(key, texts, {{QStringLiteral("date"), stamp(instant, texts)}});
    };
    // These three lines appear for every user, with or without a date. A guest with a deletion
    // date gets a fourth, marked as a warning; an account with the same date still gets three.
    QList<DateLine> lines{{line("admin_detail_created_at", user.createdAt), false},
                          {line("admin_detail_last_active", user.lastActiveAt), false},
                          {line("admin_detail_last_sign_in", user.lastSignInAt), false}};
    // Only guests are deleted on a schedule; an account's stray date means nothing.
    if (user.isGuest && user.deleteAt)
        lines.append({line("admin_detail_deleted_at", user.deleteAt), true});
    return lines;
}

// Each tile is label, value, hint and icon, in that order; empty braces mean no hint. The recent
// tiles pair two spans: 4 tasks done in 7 days and 19 in 30 give the value "4" and a hint made
// with the count 19.
QList<AdminUserDetailModel::Tile> AdminUserDetailModel::usageTiles(const AdminUserDetail &detail,
                                                                   const Translator &texts)
{
    // QString::number() sets no group separators, so 12345 is shown as "12345".
    const auto number = [](qint64 value) { return QString::number(value); };
    return {
        {detailText("admin_detail_items", texts), number(detail.itemsTotal), {}, Icon::Hub},
        {detailText("admin_detail_tasks_open", texts), number(detail.tasksOpen), {}, Icon::Circle},
        {detailText("admin_detail_tasks_done", texts), number(detail.tasksDone),
         number(detail.completionPercent()) + QLatin1Char('%'), Icon::CheckCircle},
        {detailText("admin_detail_done_recent", texts), number(detail.tasksDone7d),
         detailCount("admin_detail_in_30d", texts, detail.tasksDone30d), Icon::TrendingUp},
        {detailText("admin_detail_created_recent", texts), number(detail.itemsCreated7d),
         detailCount("admin_detail_in_30d", texts, detail.itemsCreated30d), Icon::AddCircle},
        {detailText("admin_detail_projects", texts), number(detail.projects),
         detailCount("admin_detail_workspaces", texts, detail.workspaces), Icon::Folder},
        {detailText("admin_detail_comments", texts), number(detail.comments), {}, Icon::Chat},
        {detailText("admin_detail_files", texts), number(detail.kindCount(QStringLiteral("file"))),
         file_utils::formatFileSize(detail.fileBytes), Icon::PaperClip},
    };
}

QList<AdminUserDetailModel::Tile> AdminUserDetailModel::kindTiles(const AdminUserDetail &detail,
                                                                  const Translator &texts)
{
    QList<Tile> tiles;
    // Each name serves twice, as the end of the translation key and as the kind to count: "goal"
    // gives "admin_detail_kind_goal" and kindCount("goal"). A kind added here therefore needs a
    // text under that key.
    for (const char *kind : {"task", "goal", "note", "link"}) {
        const QString name = QString::fromLatin1(kind);
        tiles.append({texts(QStringLiteral("admin_detail_kind_") + name),
                      QString::number(detail.kindCount(name)),
                      {},
                      Icon::None});
    }
    // Subtasks and recurring items have fields of their own in the detail, so they cannot join the
    // loop above.
    tiles.append({detailText("admin_detail_subtasks", texts),
                  QString::number(detail.subtasks),
                  {},
                  Icon::None});
    tiles.append({detailText("admin_detail_recurring", texts),
                  QString::number(detail.recurring),
                  {},
                  Icon::None});
    return tiles;
}

// The list has the same twelve chips in the same order for every user; what is off or unused stays
// in its place and is only inactive.
QList<AdminUserDetailModel::Chip> AdminUserDetailModel::featureChips(const AdminUserDetail &detail,
                                                                     const Translator &texts)
{
    // The count decides the state: 2 gives an active chip with 2 in its arguments, 0 an inactive
    // one with 0.
    const auto counted = [&texts](const char *key, qint64 count, Icon icon) {
        return Chip{detailCount(key, texts, count), count > 0, icon};
    };
    return {
        {detailText("admin_detail_feature_notes", texts), detail.enableNotesStudio, Icon::Note},
        {detailText("admin_detail_feature_calendar", texts), detail.enableCalendar, Icon::Calendar},
        {detailText("admin_detail_feature_email", texts), detail.enableEmail, Icon::Mail},
        counted("admin_detail_m365", detail.m365Connections, Icon::Business),
        counted("admin_detail_google", detail.googleConnections, Icon::EventAvailable),
        counted("admin_detail_caldav", detail.calendarAccounts, Icon::EditCalendar),
        counted("admin_detail_imap", detail.emailAccounts, Icon::Inbox),
        counted("admin_detail_reminders", detail.withReminder, Icon::Bell),
        counted("admin_detail_deadlines", detail.withDeadline, Icon::Flag),
        {detailText("admin_detail_digest", texts), detail.emailOverdueDigest, Icon::MarkEmailRead},
        counted("admin_detail_mails_sent", detail.mailsSent, Icon::Send),
        counted("admin_detail_hints", detail.hintsSeen, Icon::LightBulb),
    };
}
