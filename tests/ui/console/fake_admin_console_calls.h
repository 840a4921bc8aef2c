#pragma once

#include "console/admin_console_calls.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <coroutine>
#include <utility>

// An account (or guest) of the tests, its address made from its id.
inline AdminUser fakeAdminUser(const QString &id, const QString &name = {}, bool guest = false)
{
    AdminUser user;
    user.id = id;
    user.email = id + QStringLiteral("@example.org");
    user.name = name;
    user.isGuest = guest;
    return user;
}

// The console's calls in the tests. Each call records its action, takes its answer when it is
// made (the values below, or the failure set for the action), and, while its action is held,
// waits until that action is released; answers then arrive in release order.
class FakeAdminConsoleCalls : public AdminConsoleCalls
{
public:
    std::optional<AdminDashboardMetrics> metrics = AdminDashboardMetrics();
    QList<AdminUser> users;
    AdminRevenueSummary revenue;
    QList<AppAnnouncement> announcements;
    QString version;
    QJsonObject syncReply{{"payments", 0}, {"adjustments_error", ""}};
    AdminUserDetail detail;
    QString uploadedUrl = QStringLiteral("https://cdn.example.org/a.png");
    // Per action: "metrics", "list_users", "revenue", "list_announcements", "get_settings",
    // "sync_paddle", "resend_confirmation", "delete_announcement", "create_user", "delete_user",
    // "user_detail", "save_announcement", "upload_announcement_image", "send_email",
    // "set_version".
    QHash<QString, BackendFailure> failures;
    QSet<QString> held;
    // Every call in order: the action, and its argument after a blank when it has one.
    QStringList calls;
    int versionReloads = 0;
    QString lastPassword;
    // What the last save, upload and mail carried.
    std::optional<AppAnnouncement> savedAnnouncement;
    bool savedRepublish = false;
    std::optional<PickedAttachment> uploadedFile;
    QStringList detailIds;
    QStringList mailedIds;
    QString mailedSubject;
    QString mailedBody;
    qint64 mailsQueued = 0; // of those mailed, how many the backend only queued

    static BackendFailure failure(const QString &text) { return BackendFailure::local(text); }

    int count(const QString &action) const
    {
        int n = 0;
        for (const QString &call : calls)
            n += call.section(u' ', 0, 0) == action ? 1 : 0;
        return n;
    }
    // The five parts of one load.
    int loads() const { return count(QStringLiteral("metrics")); }

    // Lets the waiting calls of the action answer, oldest first; later calls no longer wait.
    void release(const QString &action)
    {
        held.remove(action);
        QList<std::coroutine_handle<>> ready;
        QList<QPair<QString, std::coroutine_handle<>>> still;
        for (const auto &waiting : std::exchange(_waiting, {})) {
            if (waiting.first == action)
                ready.append(waiting.second);
            else
                still.append(waiting);
        }
        _waiting = still;
        for (std::coroutine_handle<> handle : ready)
            handle.resume();
    }
    // Lets only the newest waiting call of the action answer; the action stays held.
    void releaseNewest(const QString &action)
    {
        for (qsizetype i = _waiting.size() - 1; i >= 0; --i) {
            if (_waiting.at(i).first != action)
                continue;
            const std::coroutine_handle<> handle = _waiting.takeAt(i).second;
            handle.resume();
            return;
        }
    }
    // Holds the action's later calls, leaving waiting ones waiting.
    void hold(const QString &action) { held.insert(action); }

    QCoro::Task<Result<std::optional<AdminDashboardMetrics>>> fetchMetrics() override
    {
        return _answer<std::optional<AdminDashboardMetrics>>(QStringLiteral("metrics"), metrics);
    }
    QCoro::Task<Result<QList<AdminUser>>> fetchUsers() override
    {
        return _answer<QList<AdminUser>>(QStringLiteral("list_users"), users);
    }
    QCoro::Task<Result<AdminRevenueSummary>> fetchRevenue() override
    {
        return _answer<AdminRevenueSummary>(QStringLiteral("revenue"), revenue);
    }
    QCoro::Task<Result<QList<AppAnnouncement>>> fetchAnnouncements() override
    {
        return _answer<QList<AppAnnouncement>>(QStringLiteral("list_announcements"), announcements);
    }
    QCoro::Task<Result<QString>> fetchAppVersion() override
    {
        return _answer<QString>(QStringLiteral("get_settings"), version);
    }
    QCoro::Task<Result<QJsonObject>> syncPaddle() override
    {
        return _answer<QJsonObject>(QStringLiteral("sync_paddle"), syncReply);
    }
    QCoro::Task<Result<void>> resendEmailConfirmation(QString email) override
    {
        return _done(QStringLiteral("resend_confirmation"), email);
    }
    QCoro::Task<Result<void>> deleteAnnouncement(QString id) override
    {
        return _done(QStringLiteral("delete_announcement"), id);
    }
    // The password is not recorded.
    QCoro::Task<Result<void>> createUser(QString email, QString password) override
    {
        lastPassword = password;
        return _done(QStringLiteral("create_user"), email);
    }
    QCoro::Task<Result<void>> deleteUser(QString userId) override
    {
        return _done(QStringLiteral("delete_user"), userId);
    }
    QCoro::Task<> reloadPublishedVersion() override
    {
        ++versionReloads;
        co_return;
    }
    QCoro::Task<Result<AdminUserDetail>> fetchUserDetail(QString userId) override
    {
        detailIds.append(userId);
        return _answer<AdminUserDetail>(QStringLiteral("user_detail"), detail);
    }
    QCoro::Task<Result<void>> saveAnnouncement(AppAnnouncement announcement,
                                               bool republish) override
    {
        savedAnnouncement = announcement;
        savedRepublish = republish;
        return _done(QStringLiteral("save_announcement"), announcement.id);
    }
    QCoro::Task<Result<QString>> uploadAnnouncementImage(PickedAttachment file) override
    {
        uploadedFile = file;
        return _answer<QString>(QStringLiteral("upload_announcement_image"), uploadedUrl);
    }
    QCoro::Task<Result<qint64>> sendEmail(QString body, QString subject,
                                          QStringList userIds) override
    {
        mailedIds = userIds;
        mailedSubject = subject;
        mailedBody = body;
        return _answer<qint64>(QStringLiteral("send_email"), qint64(userIds.size()) - mailsQueued);
    }
    QCoro::Task<Result<void>> setAppVersion(QString version) override
    {
        return _done(QStringLiteral("set_version"), version);
    }

private:
    struct Gate
    {
        FakeAdminConsoleCalls *fake;
        QString action;
        bool await_ready() const noexcept { return !fake->held.contains(action); }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            fake->_waiting.append({action, waiting});
        }
        void await_resume() const noexcept {}
    };

    template<typename T> QCoro::Task<Result<T>> _answer(QString action, T value)
    {
        calls.append(action);
        const Result<T> answer = failures.contains(action) ? Result<T>(failures.value(action))
                                                           : Result<T>(std::move(value));
        co_await Gate{this, action};
        Result<T> given = answer;
        co_return given;
    }

    QCoro::Task<Result<void>> _done(QString action, QString argument)
    {
        calls.append(action + u' ' + argument);
        const Result<void> answer =
            failures.contains(action) ? Result<void>(failures.value(action)) : Result<void>();
        co_await Gate{this, action};
        Result<void> given = answer;
        co_return given;
    }

    QList<QPair<QString, std::coroutine_handle<>>> _waiting;
};
