/*
 * Holds the state behind the admin dashboard and runs its actions. loadData() fetches five parts
 * side by side and applies them together; the setters change the view state, and both report
 * through changed(). Most actions go through _runDialog(), which shows a dialog and, when it
 * answers true, shows a message and loads again. The dialogs and calls are awaited, and the
 * controller may be destroyed meanwhile, so the coroutines copy what they need beforehand and
 * check weak pointers afterwards.
 */
#include "console/admin_dashboard_controller.h"

#include "app_translations.h"
#include "console/admin_console_calls.h"
#include "look/kit_look_provider.h"
#include "messages/state_messages.h"
#include "session/session_store.h"
#include "json/json_read.h"

#include <QPointer>

AdminDashboardController::AdminDashboardController(AdminConsoleStores stores,
                                                   AdminConsoleCalls &calls,
                                                   AdminConsoleDialogs dialogs, QObject *parent)
    : QObject(parent)
    , _stores(stores)
    , _calls(calls)
    , _dialogs(std::move(dialogs))
{}

void AdminDashboardController::setAdminTest(std::function<bool()> isAdmin)
{
    _isAdmin = std::move(isAdmin);
}

bool AdminDashboardController::isAdmin() const
{
    // Without a test set, the session decides; setting an empty function restores that.
    return _isAdmin ? _isAdmin() : _stores.session.isAdmin();
}

QString AdminDashboardController::currentEmail() const
{
    return _stores.session.userEmail();
}

QString AdminDashboardController::failureText(const BackendFailure &failure)
{
    // The text takes precedence, and the message serves only when the text is empty.
    return AppTranslations::errorKey(failure.text.isEmpty() ? failure.message : failure.text);
}

void AdminDashboardController::_changed()
{
    emit changed();
}

void AdminDashboardController::setTab(const QString &key)
{
    // Setting the value already held emits nothing, so a view that writes its state back on
    // changed() does not start a loop. The next three setters do the same.
    if (_tab == key)
        return;
    _tab = key;
    _changed();
}

void AdminDashboardController::setShowGuests(bool showGuests)
{
    if (_showGuests == showGuests)
        return;
    _showGuests = showGuests;
    _changed();
}

void AdminDashboardController::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    _changed();
}

void AdminDashboardController::setSelectedIds(const QSet<QString> &ids)
{
    if (_selectedIds == ids)
        return;
    _selectedIds = ids;
    _changed();
}

void AdminDashboardController::refresh()
{
    loadData();
}

void AdminDashboardController::addUser()
{
    // A missing entry becomes an empty run, which _runDialog() ends without a message or a reload.
    // The other actions that pass AdminDialogRun() rely on this too.
    _runDialog(_dialogs.createUser ? _dialogs.createUser() : AdminDialogRun(),
               QStringLiteral("admin_user_created_success"));
}

void AdminDashboardController::editVersion()
{
    _editVersion();
}

void AdminDashboardController::deleteUser(const AdminUser &user)
{
    _runDialog(_dialogs.deleteUser ? _dialogs.deleteUser(user) : AdminDialogRun(),
               QStringLiteral("admin_user_deleted_success"));
}

void AdminDashboardController::resendConfirmation(const AdminUser &user)
{
    _resendConfirmation(user);
}

void AdminDashboardController::createAnnouncement()
{
    _runDialog(_dialogs.announcement ? _dialogs.announcement(std::nullopt) : AdminDialogRun(),
               QStringLiteral("admin_announcement_saved"));
}

void AdminDashboardController::editAnnouncement(const AppAnnouncement &announcement)
{
    _runDialog(_dialogs.announcement ? _dialogs.announcement(announcement) : AdminDialogRun(),
               QStringLiteral("admin_announcement_saved"));
}

void AdminDashboardController::previewAnnouncement(const AppAnnouncement &announcement)
{
    if (!_dialogs.previewAnnouncement)
        return;
    // Shown only: nothing is marked or reloaded.
    [](AdminDialogRun preview) -> QCoro::Task<> {
        // The run is a parameter, so the coroutine keeps it until the preview has closed. A
        // capture would disappear with the temporary lambda at the first wait.
        co_await preview();
    }(_dialogs.previewAnnouncement(announcement));
}

void AdminDashboardController::deleteAnnouncement(const AppAnnouncement &announcement)
{
    _deleteAnnouncement(announcement);
}

void AdminDashboardController::openDetail(const AdminUser &user)
{
    _openDetail(user);
}

void AdminDashboardController::syncPaddle()
{
    // The flag is set before the first wait of _syncPaddle(), so a second call sees it at once and
    // a sync never overlaps another.
    if (!_syncing)
        _syncPaddle();
}

void AdminDashboardController::composeMail(const QList<AdminUser> &recipients)
{
    _composeMail(recipients);
}

// Turns a failure into an empty optional plus a text in errors, so one failed part does not stop
// the rest. The list belongs to loadData(), which awaits the parts before it reads it.
template<typename T>
QCoro::Task<std::optional<T>> AdminDashboardController::_loadPart(QCoro::Task<Result<T>> part,
                                                                  QStringList *errors)
{
    Result<T> result = co_await std::move(part);
    if (!result) {
        errors->append(failureText(result.error()));
        co_return std::nullopt;
    }
    // For the metrics T is itself an optional. The outer one is set here even if the inner one is
    // empty, which keeps "loaded, but there are none" apart from "failed".
    std::optional<T> value(std::move(result).value());
    co_return value;
}

QCoro::Task<> AdminDashboardController::loadData()
{
    if (!isAdmin())
        co_return;
    QPointer<AdminDashboardController> self(this);
    // Numbers this load so that a later one can replace it. If load 5 starts while load 4 is
    // waiting, load 4 finds 5 in _loadsStarted when it wakes and drops its data and errors, and
    // _loading stays true until load 5 is applied.
    const quint64 number = ++_loadsStarted;
    _loading = true;
    _error.reset();
    _changed();

    // The five parts run side by side: each task starts at once and runs to its first wait.
    // Failures add their texts in the order they arrive.
    QStringList errors;
    auto metricsPart = _loadPart(_calls.fetchMetrics(), &errors);
    auto usersPart = _loadPart(_calls.fetchUsers(), &errors);
    auto revenuePart = _loadPart(_calls.fetchRevenue(), &errors);
    auto announcementsPart = _loadPart(_calls.fetchAnnouncements(), &errors);
    auto versionPart = _loadPart(_calls.fetchAppVersion(), &errors);
    // Awaiting one after another does not make the requests sequential, as all five are already
    // running; it only collects their results.
    const std::optional<std::optional<AdminDashboardMetrics>> metrics =
        co_await std::move(metricsPart);
    const std::optional<QList<AdminUser>> users = co_await std::move(usersPart);
    const std::optional<AdminRevenueSummary> revenue = co_await std::move(revenuePart);
    const std::optional<QList<AppAnnouncement>> announcements =
        co_await std::move(announcementsPart);
    const std::optional<QString> version = co_await std::move(versionPart);
    // The pointer is tested first because the number is read through it. No member may be touched
    // between the first wait and this check.
    if (!self || number != self->_loadsStarted)
        co_return;

    // A part that failed leaves its earlier value in place, so the dashboard keeps showing the
    // last known data next to the error.
    if (metrics)
        _metrics = *metrics;
    if (users) {
        _accounts.clear();
        _guests.clear();
        for (const AdminUser &user : *users)
            (user.isGuest ? _guests : _accounts).append(user);
    }
    if (revenue)
        _revenue = *revenue;
    if (announcements)
        _announcements = *announcements;
    if (version)
        _appVersion = *version;
    // Only accounts stay selected, and only those still listed.
    QSet<QString> kept;
    // With a, b and guest g selected and accounts a and c listed, only a stays selected. The
    // selection is read now, not when the load began, so changes made during the load count.
    for (const AdminUser &account : std::as_const(_accounts)) {
        if (_selectedIds.contains(account.id))
            kept.insert(account.id);
    }
    _selectedIds = kept;
    // Counts only loads that got this far; replaced ones raise _loadsStarted alone.
    ++_loadsApplied;
    _loading = false;
    // Only the failure that arrived first is shown, even when several parts failed.
    _error = errors.isEmpty() ? std::nullopt : std::optional<QString>(errors.first());
    _changed();
}

QCoro::Task<> AdminDashboardController::_runDialog(AdminDialogRun dialog,
                                                   std::function<QString()> successKey)
{
    if (!dialog)
        co_return;
    // All that is needed after the dialog is fetched now, since the controller may be gone when it
    // answers. The success message can still appear then; only the reload needs the controller.
    QPointer<AdminDashboardController> self(this);
    QPointer<StateMessages> messages(&_stores.messages);
    const Translator texts = kit_look::current().translator();
    const std::optional<bool> result = co_await dialog();
    // Holds for false and for none alike, so a dismissed dialog leaves no trace.
    if (result != true)
        co_return;
    // The key is asked for only now, after success, so it can depend on what the dialog did.
    if (messages)
        messages->show(texts(successKey()), SnackTone::Neutral);
    if (self)
        self->loadData();
}

QCoro::Task<> AdminDashboardController::_runDialog(AdminDialogRun dialog, QString successKey)
{
    return _runDialog(std::move(dialog), [successKey] { return successKey; });
}

QCoro::Task<> AdminDashboardController::_editVersion()
{
    // Without a dialog, the published version is not read again either.
    if (!_dialogs.version)
        co_return;
    // Copied because the reference is a member and the controller may not survive the wait below.
    AdminConsoleCalls *calls = &_calls;
    AdminDialogRun dialog = _dialogs.version(_appVersion);
    co_await _runDialog(std::move(dialog), QStringLiteral("admin_version_saved"));
    // Read again whether or not a version was saved, so the program shows the stored one.
    calls->reloadPublishedVersion();
}

QCoro::Task<> AdminDashboardController::_deleteAnnouncement(AppAnnouncement announcement)
{
    const Translator texts = kit_look::current().translator();
    AdminConfirmRequest request;
    request.title = texts(QStringLiteral("admin_announcement_delete"));
    request.message = texts(QStringLiteral("admin_announcement_delete_message"),
                            {{QStringLiteral("title"), announcement.title}});
    request.confirmLabel = request.title;
    AdminConsoleCalls *calls = &_calls;
    // The confirm dialog runs this while it is open. It holds the calls and the id rather than the
    // controller, so it does not depend on the controller still being there.
    request.action = [calls, id = announcement.id] { return calls->deleteAnnouncement(id); };
    return _runDialog(_dialogs.confirm ? _dialogs.confirm(request) : AdminDialogRun(),
                      QStringLiteral("admin_announcement_deleted"));
}

QCoro::Task<> AdminDashboardController::_resendConfirmation(AdminUser user)
{
    if (!_dialogs.resendConfirmation)
        co_return;
    QPointer<StateMessages> messages(&_stores.messages);
    const Translator texts = kit_look::current().translator();
    AdminConsoleCalls *calls = &_calls;
    const QString email = user.email;
    // This dialog only asks. Keeping the run in a local variable keeps it alive until the answer
    // comes.
    AdminDialogRun dialog = _dialogs.resendConfirmation(user);
    const std::optional<bool> asked = co_await dialog();
    if (asked != true)
        co_return;
    // Uses only local copies, as the controller may be gone. The mail is requested even if the
    // message display has vanished; just the report is dropped then. Nothing is reloaded.
    const Result<void> sent = co_await calls->resendEmailConfirmation(email);
    if (!messages)
        co_return;
    if (sent)
        messages->show(texts(QStringLiteral("admin_resend_confirmation_success")),
                       SnackTone::Neutral);
    else
        messages->show(failureText(sent.error()), SnackTone::Danger);
}

QCoro::Task<> AdminDashboardController::_openDetail(AdminUser user)
{
    if (!_dialogs.userDetail)
        co_return;
    AdminDialogRun dialog = _dialogs.userDetail(user);
    co_await dialog();
}

QCoro::Task<> AdminDashboardController::_composeMail(QList<AdminUser> recipients)
{
    // The dialog says whether the mail went out or was queued.
    const auto queued = std::make_shared<bool>(false);
    return _runDialog(_dialogs.composeMail ? _dialogs.composeMail(recipients, queued)
                                           : AdminDialogRun(),
                      [queued] {
                          // Read after the dialog has answered true, so it reflects what the
                          // dialog last wrote. An untouched flag is false and selects the message
                          // for sent mail.
                          return *queued ? QStringLiteral("admin_mail_queued_success")
                                         : QStringLiteral("admin_mail_sent_success");
                      });
}

QCoro::Task<> AdminDashboardController::_syncPaddle()
{
    QPointer<AdminDashboardController> self(this);
    QPointer<StateMessages> messages(&_stores.messages);
    const Translator texts = kit_look::current().translator();
    AdminConsoleCalls *calls = &_calls;
    // Set before the first wait; changed() then lets the view show that a sync is running.
    _syncing = true;
    _changed();

    const Result<QJsonObject> reply = co_await calls->syncPaddle();
    std::optional<BackendFailure> failure;
    qint64 payments = 0;
    QString adjustmentsError;
    if (!reply) {
        failure = reply.error();
    } else {
        // Reading the reply can throw. The exception becomes a failure like any other, so the user
        // gets a message and the flag is still cleared at the end. A reply without a payment count
        // is reported as 0.
        try {
            payments =
                json_read::truncatedNumber(reply.value(), QLatin1String("payments")).value_or(0);
            const QJsonValue adjustments = reply.value().value(QLatin1String("adjustments_error"));
            if (!json_read::isAbsent(adjustments))
                adjustmentsError = json_read::textOf(adjustments);
        } catch (const std::exception &error) {
            failure = BackendFailure::of(error);
        }
    }

    if (failure) {
        // The only advice the server could give (a billing file) cannot be acted on in the app.
        const bool noBilling =
            failure->codeOrFunctionCode() == QLatin1String("billing_not_configured");
        if (messages)
            messages->show(noBilling ? texts(QStringLiteral("admin_revenue_sync_needs_server"))
                                     : failureText(*failure),
                           SnackTone::Danger);
    } else {
        const AppTranslations::Args count{{QStringLiteral("count"), payments}};
        // The payments arrived but the adjustments did not, so this is still a success, with its
        // own text and display time. The server's error text itself is not shown.
        if (messages && !adjustmentsError.isEmpty())
            messages->show(texts(QStringLiteral("admin_revenue_sync_done_no_refunds"), count),
                           SnackTone::Neutral, SnackIcon::None, syncNoRefundsMs);
        else if (messages)
            messages->show(texts(QStringLiteral("admin_revenue_sync_done"), count),
                           SnackTone::Neutral, SnackIcon::None, syncDoneMs);
        // Awaited, unlike the reload in _runDialog(), so _syncing stays true until the new figures
        // have been loaded.
        if (self)
            co_await self->loadData();
    }
    // Checked again because the reload was another wait. Success and failure both pass here, which
    // lets the next sync start.
    if (self) {
        self->_syncing = false;
        self->_changed();
    }
}
