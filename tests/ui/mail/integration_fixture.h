/*
 * Builds an application state from plain values, so a test can set up accounts and connections in
 * a few lines. The free functions make single records with fixed, harmless data, Sources gathers
 * them, and State loads them into the stores and delivers the resulting changes before its
 * constructor returns. A test that changes a store afterwards calls settle() to have those changes
 * delivered too. The stores are reached through State, which owns both the fake backend and the
 * state built on it.
 */
#pragma once

// A state without a backend holding the mail and calendar sources a test names: workspaces, mail
// and CalDAV accounts, the Microsoft 365 and Google connections, a signed-in user the visibility
// rules see, and the stored links loaded (none). Changes of visibility stay in memory (no
// service to store them).

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "calendars/workspace_account_links.h"
#include "fake_links.h"
#include "fed_kit_look.h"
#include "records/workspace.h"
#include "settings/store/settings_store.h"
#include "settings_window/mail/account_section_stores.h"
#include "workspaces/workspaces_store.h"

#include <QStringList>

namespace integration_fixture {

inline Workspace workspace(const QString &id, const QString &name, const QString &color)
{
    return Workspace(id, name, color);
}

inline EmailAccount mail(std::optional<QString> id, const QString &name,
                         const QString &home = QStringLiteral("ws-a"))
{
    EmailAccount account;
    account.id = std::move(id);
    account.name = name;
    account.workspaceId = home;
    account.emailAddress = name.toLower() + QStringLiteral("@example.org");
    account.serverHost = QStringLiteral("imap.example.org");
    return account;
}

// As for mail, the user name is the name in lower case and the home is "ws-a".
inline CalendarAccount calendar(std::optional<QString> id, const QString &name,
                                const QString &home = QStringLiteral("ws-a"))
{
    CalendarAccount account;
    account.id = std::move(id);
    account.name = name;
    account.workspaceId = home;
    account.username = name.toLower();
    account.serverUrl = QStringLiteral("https://dav.example.org/");
    return account;
}

inline GoogleConnection google(const QString &id, const QString &email,
                               QStringList calendarIds = {QStringLiteral("primary")})
{
    GoogleConnection connection;
    connection.id = id;
    connection.accountEmail = email;
    connection.calendarIds = std::move(calendarIds);
    return connection;
}

// The two variants differ in Mail.Read alone, so a test can compare a connection that may read
// mail with one limited to the calendar.
inline M365Connection m365(bool mailScope)
{
    M365Connection connection;
    connection.id = QStringLiteral("m365-1");
    connection.accountEmail = QStringLiteral("lena@contoso.com");
    connection.scopeGranted = mailScope ? QStringLiteral("Calendars.Read Mail.Read offline_access")
                                        : QStringLiteral("Calendars.Read offline_access");
    return connection;
}

// The defaults give two workspaces and a user but no accounts or connections; a test fills in just
// the lists it is about. The id "ws-a" has to stay in step with the default home of mail() and
// calendar().
struct Sources
{
    QList<Workspace> workspaces{
        workspace(QStringLiteral("ws-a"), QStringLiteral("Home"), QStringLiteral("#0284C7")),
        workspace(QStringLiteral("ws-b"), QStringLiteral("Studio"), QStringLiteral("#10B981"))};
    QList<EmailAccount> mails;
    QList<CalendarAccount> calendars;
    std::optional<M365Connection> m365;
    QList<GoogleConnection> googles;
    QString userId = QStringLiteral("user-1");
};

// Loads the sources in its constructor, so a test starts with filled stores and no change waiting.
class State
{
public:
    explicit State(const Sources &sources, const QString &language = QStringLiteral("en"))
        : state(optionsWith(_backend, sources.userId))
    {
        state.settings().setLanguage(language);
        state.workspaces().setLoadedWorkspaces(sources.workspaces);
        // Calendars come before mails here, the other way round than in Sources.
        state.accounts().setLoadedAccounts(sources.calendars, sources.mails);
        state.accounts().setLoadedConnections(sources.m365, sources.googles);
        // As a load that found no stored rows leaves them.
        state.accounts().accountLinks().replaceAll(QList<WorkspaceAccountLink>());
        settle();
    }

    // Delivers every pending change.
    void settle()
    {
        // Delivering one store's changes can cause new ones in a store that was already flushed,
        // so the round is run three times.
        for (int i = 0; i < 3; ++i) {
            state.accounts().flushChanges();
            state.workspaces().flushChanges();
            state.settings().flushChanges();
        }
    }

    AccountsStore &accounts() { return state.accounts(); }
    // Bundles the stores an account section needs, all from this one state, so that a section and
    // the test see the same data.
    AccountSectionStores sections()
    {
        return {state.accounts(), state.workspaces(), state.settings(), state.messages()};
    }

private:
    // Static because it runs while the state member is still being built. It sets the user id on
    // the backend before the state gets to see it.
    static AppStateOptions optionsWith(FakeBackend &backend, const QString &userId)
    {
        backend.userId = userId;
        AppStateOptions options;
        options.backend = &backend;
        return options;
    }

    // Has to stay declared above state: members are built in this order and destroyed in reverse,
    // so the backend exists when its address is taken and outlives the state that uses it.
    FakeBackend _backend;

public:
    AppState state;
    // Built from state and therefore declared after it.
    test_support::FedKitLook look{state};
};

} // namespace integration_fixture
