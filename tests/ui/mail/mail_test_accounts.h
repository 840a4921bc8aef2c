#pragma once

// The accounts store of the mail widget tests: every account is shown, and the Microsoft 365
// mail read (the last step of a sync) runs until the test lets it end.

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "look/kit_motion.h"
#include "settings/store/settings_store.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <chrono>
#include <memory>

namespace test_support {

class MailTestAccounts : public AccountsStore
{
public:
    using AccountsStore::AccountsStore;

    QTimer release;
    int mailReads = 0;

    bool isAccountShown(const QString &, const QString &, bool,
                        const std::optional<QString> &) const override
    {
        return true;
    }
    QCoro::Task<> syncM365Mail() override
    {
        ++mailReads;
        release.setSingleShot(true);
        release.start(std::chrono::hours(1));
        co_await release;
    }
};

// A state in English over that store, and no animations.
inline std::unique_ptr<AppState> mailTestState()
{
    kit_motion::setEnabled(false);
    AppStateOptions options;
    options.makeAccounts = AccountsStore::factory<MailTestAccounts>();
    auto state = std::make_unique<AppState>(options);
    state->settings().setLanguage(QStringLiteral("en"));
    return state;
}

inline EmailAccount mailTestMailbox(const QString &id, const QString &name, const QString &colour)
{
    EmailAccount account;
    account.id = id;
    account.name = name;
    account.color = colour;
    account.isActive = true;
    return account;
}

inline EmailMessage mailTestMessage(const QString &id, const QString &accountId,
                                    const QString &subject, bool read = false)
{
    EmailMessage mail;
    mail.id = id;
    mail.accountId = accountId;
    mail.accountName =
        accountId == QLatin1String("home") ? QStringLiteral("Home") : QStringLiteral("Work");
    mail.subject = subject;
    mail.senderName = QStringLiteral("Carol Jones");
    mail.senderEmail = QStringLiteral("carol@example.org");
    mail.recipient = QStringLiteral("me@example.org");
    mail.snippet = QStringLiteral("A short preview of ") + subject;
    mail.isRead = read;
    return mail;
}

} // namespace test_support
