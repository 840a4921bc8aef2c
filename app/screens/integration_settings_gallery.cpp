/*
 * Fills the stores with invented accounts and shows the mail and calendar settings on them. Every
 * picture starts with integrationSources, which loads workspaces, accounts, connections and the
 * links between them, and then builds its widget on the same stores. integrationPage puts that
 * widget on a plain page. The dialog picture also adds a workspace and opens its dialog a turn
 * later. The pages take their colours from the look current while they are built, so the look has
 * to be set beforehand.
 */
#include "screens/integration_settings_gallery.h"

#include "accounts/accounts_store.h"
#include "calendars/workspace_account_links.h"
#include "look/kit_look_provider.h"
#include "mail/visibility/show_workspace_accounts_dialog.h"
#include "mail/visibility/workspace_accounts_panel.h"
#include "prompts/window_prompter.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "settings_window/mail/settings_calendars_section.h"
#include "settings_window/mail/settings_email_section.h"
#include "workspaces/workspaces_store.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace integration_settings_gallery {

namespace {

Workspace integrationWorkspace(const QString &id, const QString &name, const QString &colour)
{
    return Workspace(id, name, colour);
}

// A fixed moment in March 2026, so the pictures do not change with the day they are taken: (18, 9)
// gives 18 March at 09:05. Local time keeps the hour the same in every time zone. A day outside 1
// to 31 or an hour outside 0 to 23 would give an invalid date.
QDateTime integrationSynced(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 5), Qt::LocalTime);
}

// Three workspaces, two mailboxes (one failing), a CalDAV calendar, Microsoft 365 from before
// mail access, two Google accounts (one that lost its grant), and a few stored links.
void integrationSources(AppState &state)
{
    // A bundle of references to the state's stores, so changes made through this const copy reach
    // the state itself.
    const ScreenStores stores = ScreenStores::of(state);
    const bool german = stores.settings.isGerman();
    // The workspaces go in first; the accounts and links below name them by these ids, which must
    // stay the same in all three places.
    stores.workspaces.setLoadedWorkspaces(
        {integrationWorkspace(QStringLiteral("ws-home"), german ? "Privat" : "Personal",
                              QStringLiteral("#0284C7")),
         integrationWorkspace(QStringLiteral("ws-studio"), QStringLiteral("Studio Berg"),
                              QStringLiteral("#10B981")),
         integrationWorkspace(QStringLiteral("ws-club"), german ? "Verein" : "Club",
                              QStringLiteral("#F59E0B"))});
    // The healthy mailbox, with an ok status and no error text. Its id is used again for the links
    // further down.
    EmailAccount work;
    work.id = QStringLiteral("mail-work");
    work.workspaceId = QStringLiteral("ws-studio");
    work.name = QStringLiteral("Studio");
    work.emailAddress = QStringLiteral("lena@studio-berg.de");
    work.serverHost = QStringLiteral("imap.studio-berg.de");
    work.color = QStringLiteral("#8B5CF6");
    work.syncStatus = QStringLiteral("ok");
    work.lastSyncedAt = integrationSynced(18, 9);
    EmailAccount personal;
    personal.id = QStringLiteral("mail-home");
    personal.workspaceId = QStringLiteral("ws-home");
    personal.name = german ? QStringLiteral("Privat") : QStringLiteral("Personal");
    personal.emailAddress = QStringLiteral("lena.berg@gmail.com");
    personal.serverHost = QStringLiteral("imap.gmail.com");
    personal.color = QStringLiteral("#EC4899");
    // Status and message go together: the status marks the account as failing, the message says
    // why. The last sync lies some days before that of the other mailbox.
    personal.syncStatus = QStringLiteral("error");
    personal.errorMessage = QStringLiteral("conn_error");
    personal.lastSyncedAt = integrationSynced(12, 17);
    CalendarAccount family;
    family.id = QStringLiteral("cal-family");
    family.workspaceId = QStringLiteral("ws-home");
    family.name = german ? QStringLiteral("Familie") : QStringLiteral("Family");
    family.serverUrl = QStringLiteral("https://caldav.icloud.com/");
    family.username = QStringLiteral("lena.berg@icloud.com");
    family.color = QStringLiteral("#F97316");
    // Refused by its server: the row names the status the server answered with.
    family.syncStatus = QStringLiteral("error");
    family.errorMessage = QStringLiteral("conn_http_status(503)");
    family.lastSyncedAt = integrationSynced(19, 8);
    // Set off on purpose, so one calendar in the pictures does not count towards availability.
    family.useForAvailability = false;
    // Calendar accounts come first, mailboxes second.
    stores.accounts.setLoadedAccounts(QList<CalendarAccount>{family},
                                      QList<EmailAccount>{work, personal});

    M365Connection m365;
    m365.id = QStringLiteral("m365-1");
    m365.accountEmail = QStringLiteral("lena@contoso.com");
    // The granted scopes cover reading calendars and offline access. Adding a mail scope here
    // would end the state this connection is meant to show.
    m365.scopeGranted = QStringLiteral("Calendars.Read offline_access");
    m365.lastSyncAt = integrationSynced(19, 7);
    GoogleConnection google;
    google.id = QStringLiteral("g-1");
    google.accountEmail = QStringLiteral("lena.berg@gmail.com");
    // Two calendars are chosen for this connection; the second Google account lists none.
    google.calendarIds = {QStringLiteral("primary"), QStringLiteral("holidays")};
    google.lastSyncAt = integrationSynced(19, 10);
    GoogleConnection lost;
    lost.id = QStringLiteral("g-2");
    lost.accountEmail = QStringLiteral("verein.kasse@gmail.com");
    lost.lastSyncAt = integrationSynced(2, 14);
    // The message, not a status field, tells that this account has to be connected again; its last
    // sync is also the oldest of all, on 2 March.
    lost.lastSyncError = QStringLiteral("google-sync: reauth_required");
    stores.accounts.setLoadedConnections(m365, {google, lost});

    // The studio mailbox also shows at home; the second Google account only in the club.
    QList<WorkspaceAccountLink> links;
    // A link ties one account to one workspace, so a mailbox seen in two workspaces needs two
    // links that differ only in the workspace id.
    for (const QString &ws : {QStringLiteral("ws-studio"), QStringLiteral("ws-home")}) {
        WorkspaceAccountLink link;
        link.workspaceId = ws;
        link.accountKind = QStringLiteral("email");
        // A link stores the bare value of a mailbox's id, while a Google connection's id can be
        // taken as it is.
        link.accountId = work.id.value();
        links.append(link);
    }
    WorkspaceAccountLink club;
    club.workspaceId = QStringLiteral("ws-club");
    club.accountKind = QStringLiteral("google");
    club.accountId = lost.id;
    links.append(club);
    // Set in one go, after the accounts and connections that the links point to.
    stores.accounts.accountLinks().replaceAll(links);
}

// A page with the content at its top and free space below. With null it stays empty, as ground for
// a dialog.
QWidget *integrationPage(QWidget *content)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("integrationGalleryPage"));
    page->setAttribute(Qt::WA_StyledBackground);
    // The rule names the page by its object name, so the background does not spread to the widgets
    // inside. The colour is written into the text now, and a later change of look does not reach
    // it.
    page->setStyleSheet(QStringLiteral("#integrationGalleryPage { background: %1; }")
                            .arg(kit_look::current().scaffold.name()));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 28, 32, 28);
    if (content)
        column->addWidget(content);
    column->addStretch(1);
    return page;
}

QWidget *emailSectionPicture(AppState &state)
{
    // The stores are filled before the section is made, so it is built with the accounts in place.
    integrationSources(state);
    const ScreenStores stores = ScreenStores::of(state);
    return integrationPage(new SettingsEmailSection(
        AccountSectionStores{stores.accounts, stores.workspaces, stores.settings, stores.messages},
        WindowPrompter::shared()));
}

QWidget *calendarsSectionPicture(AppState &state)
{
    integrationSources(state);
    const ScreenStores stores = ScreenStores::of(state);
    return integrationPage(new SettingsCalendarsSection(
        AccountSectionStores{stores.accounts, stores.workspaces, stores.settings, stores.messages},
        WindowPrompter::shared()));
}

// Lists every workspace with its name as a heading and its account panel below, so that one
// picture shows how the same accounts are spread over the workspaces.
QWidget *accountsPanelPicture(AppState &state)
{
    integrationSources(state);
    const ScreenStores stores = ScreenStores::of(state);
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const Workspace &workspace : stores.workspaces.workspaces()) {
        auto *name = new QLabel(workspace.name);
        // Workspace names are free text: without this a name that looks like markup would be
        // rendered as such.
        name->setTextFormat(Qt::PlainText);
        const KitLook look = kit_look::current();
        name->setFont(look.font(15, 700));
        QPalette colours = name->palette();
        colours.setColor(QPalette::WindowText, look.onSurface);
        name->setPalette(colours);
        rows->addWidget(name);
        auto *panel = new WorkspaceAccountsPanel(stores.accounts, workspace.id);
        // Only the studio's panel is flipped, before it is shown. This opens it as long as a panel
        // starts out closed.
        if (workspace.id == QLatin1String("ws-studio"))
            panel->toggleExpanded();
        rows->addWidget(panel);
    }
    return integrationPage(column);
}

QWidget *accountsDialogPicture(AppState &state)
{
    integrationSources(state);
    const ScreenStores stores = ScreenStores::of(state);
    // The workspace was just made: it is among the user's workspaces already.
    const Workspace made = integrationWorkspace(
        QStringLiteral("ws-new"),
        stores.settings.isGerman() ? QStringLiteral("Kunden") : QStringLiteral("Clients"),
        QStringLiteral("#6366F1"));
    // Works on a copy of the list and loads it back as a whole, so the three workspaces from
    // integrationSources stay and the new one comes last.
    QList<Workspace> workspaces = stores.workspaces.workspaces();
    workspaces.append(made);
    stores.workspaces.setLoadedWorkspaces(workspaces);
    QWidget *page = integrationPage(nullptr);
    // The local bundle is gone when the timer fires, but its member is a reference, so this
    // address is that of the state's own store. The workspace is captured by value for the same
    // reason.
    AccountsStore *accounts = &stores.accounts;
    // Waits a turn so that the page lies in its window when the dialog opens over it; if the page
    // is deleted before that, nothing is opened.
    QTimer::singleShot(0, page, [page, accounts, made] {
        show_workspace_accounts_dialog::showWorkspaceAccountsDialog(page, *accounts, made);
    });
    return page;
}

} // namespace

// Each picture is a name, a build function and a size, since the sections differ much in height.
// The lambda copies the function pointer, because the table is gone when the picture is built. It
// ignores the mode it is given: the builders only read the current look.
QList<ScreenEntry> pages()
{
    using Build = QWidget *(*)(AppState &);
    const QList<std::tuple<QString, Build, QSize>> pictures{
        {QStringLiteral("settings-email"), emailSectionPicture, QSize(960, 1000)},
        {QStringLiteral("settings-calendars"), calendarsSectionPicture, QSize(960, 1400)},
        {QStringLiteral("workspace-accounts-panel"), accountsPanelPicture, QSize(760, 640)},
        {QStringLiteral("workspace-accounts-dialog"), accountsDialogPicture, QSize(900, 700)}};
    QList<ScreenPicture> list;
    for (const auto &[name, build, size] : pictures)
        list.append({name, QStringLiteral("/home-page"),
                     [build](AppState &state, AppRouter &, bool) { return build(state); }, size});
    return screen_looks::inBothLooks(list);
}

} // namespace integration_settings_gallery
