#pragma once

// Account calls that answer from a script and record what they were asked; a call can be held
// open until the test releases it.

#include "settings_window/account/settings_account_calls.h"

#include <QList>
#include <QStringList>

#include <coroutine>
#include <utility>

class FakeSettingsAccountCalls : public SettingsAccountCalls
{
public:
    bool guest = false;
    // Every call answers this; a default failure is a refusal with a code.
    std::optional<BackendFailure> failure;
    std::optional<BackendFailure> signOutFailure;
    // Calls wait until release() while set.
    bool hold = false;
    // What was asked, one line each: "profile <email|-> <name>", "password <p>", "reset <email>",
    // "upload <name> <type> <bytes>", "remove", "delete", "signOut".
    QStringList asked;

    void release()
    {
        hold = false;
        const QList<std::coroutine_handle<>> waiting = std::exchange(_waiting, {});
        for (std::coroutine_handle<> call : waiting)
            call.resume();
    }
    int waiting() const { return int(_waiting.size()); }

    static BackendFailure refusal(const QString &message)
    {
        BackendFailure failure;
        failure.status = 400;
        failure.code = QStringLiteral("validation_failed");
        failure.message = message;
        failure.text = QStringLiteral("Exception: ") + message;
        return failure;
    }

    bool isGuestSession() const override { return guest; }
    QCoro::Task<Result<void>> updateProfile(std::optional<QString> email, QString name) override
    {
        return _answer(QStringLiteral("profile ") + email.value_or(QStringLiteral("-")) + u' ' +
                       name);
    }
    QCoro::Task<Result<void>> updatePassword(QString password) override
    {
        return _answer(QStringLiteral("password ") + password);
    }
    QCoro::Task<Result<void>> sendPasswordResetEmail(QString email) override
    {
        return _answer(QStringLiteral("reset ") + email);
    }
    QCoro::Task<Result<void>> uploadAvatarImage(QByteArray bytes, QString fileName,
                                                QString contentType) override
    {
        return _answer(
            QStringLiteral("upload %1 %2 %3").arg(fileName, contentType).arg(bytes.size()));
    }
    QCoro::Task<Result<void>> removeAvatarImage() override
    {
        return _answer(QStringLiteral("remove"));
    }
    QCoro::Task<Result<void>> deleteAccount() override { return _answer(QStringLiteral("delete")); }
    QCoro::Task<Result<void>> signOut() override
    {
        asked.append(QStringLiteral("signOut"));
        return _settle(signOutFailure);
    }

private:
    struct Hold
    {
        FakeSettingsAccountCalls *calls;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> call) { calls->_waiting.append(call); }
        void await_resume() const noexcept {}
    };

    QCoro::Task<Result<void>> _answer(QString line)
    {
        asked.append(line);
        return _settle(failure);
    }
    QCoro::Task<Result<void>> _settle(std::optional<BackendFailure> answer)
    {
        if (hold) {
            Hold wait{this};
            co_await wait;
        }
        if (answer)
            co_return *answer;
        co_return Result<void>();
    }

    QList<std::coroutine_handle<>> _waiting;
};
