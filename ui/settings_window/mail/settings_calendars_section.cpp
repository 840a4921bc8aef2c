/*
 * Fills the calendars page from the accounts store and passes its clicks back to it. refresh()
 * sets the texts, colours and switches anew on each call, then lists the sources as keys; rows are
 * built when the sources card asks for them, and refreshed in either case. Rows hold no account of
 * their own: their functions look it up in the store again, so a press or a refresh meets the
 * present state. Opening a form and disconnecting Microsoft 365 also start from here.
 */
#include "settings_window/mail/settings_calendars_section.h"

#include "accounts/accounts_store.h"
#include "app_translations.h"
#include "look/kit_look_provider.h"
#include "mail/accounts/calendar_account_modal.h"
#include "mail/pieces/integration_pieces.h"
#include "mail/visibility/account_workspace_chips.h"
#include "messages/state_messages.h"
#include "prompts/prompter.h"
#include "settings_window/mail/calendar_availability_toggle.h"
#include "settings_window/mail/settings_account_row.h"
#include "settings_window/mail/settings_account_rows.h"
#include "settings_window/mail/settings_google_account_row.h"
#include "settings_window/mail/settings_tentative_meetings_card.h"
#include "settings_window/mail/stored_account_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The footer of a calendar source: its chips, then its availability switch.
QWidget *calendarsFooter(const AccountSectionStores &stores, const QString &kind, const QString &id,
                         std::optional<bool> calendar)
{
    // Made without a parent; the layout of the row it is handed to takes it over.
    auto *footer = new QWidget;
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        new AccountWorkspaceChips(stores.accounts, stores.workspaces, kind, id, calendar));
    column->addSpacing(4);
    // The chips get the connection's id for Microsoft 365 too, but the switch doesn't:
    // availability for that kind is looked up by the kind alone, as there is at most one such
    // connection.
    column->addWidget(new CalendarAvailabilityToggle(
        stores.accounts, kind, kind == QLatin1String("m365") ? QString() : id));
    return footer;
}

// The buttons stand in the order of the list and become children of the returned widget, which the
// row takes over in turn.
QWidget *calendarsActions(const QList<QWidget *> &buttons)
{
    auto *actions = new QWidget;
    auto *line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    for (QWidget *button : buttons)
        line->addWidget(button);
    return actions;
}

} // namespace

SettingsCalendarsSection::SettingsCalendarsSection(const AccountSectionStores &stores,
                                                   Prompter &prompter, QWidget *parent)
    : AccountSourcesSection(stores, prompter,
                            new IntegrationIntroCard(Icon::Calendar, "calendarsSyncAll"), nullptr,
                            parent)
    , _tentative(new SettingsTentativeMeetingsCard(stores.settings))
    , _m365(integration_pieces::textButton("calendarsConnectM365"))
    , _google(integration_pieces::textButton("calendarsConnectGoogle"))
    , _caldav(integration_pieces::textButton("calendarsAddCaldav"))
{
    // The sources card is a member of the base class and takes the three buttons, so it can't be
    // set in the initialiser list and is made here, once they exist.
    _sources =
        new IntegrationSourcesCard(Icon::Calendar, "calendarsCount", {_m365, _google, _caldav});
    setObjectName(QStringLiteral("settingsCalendarsSection"));
    // The clicks capture pointers to the stores themselves, not the parameter, which may be gone
    // after the constructor. The stores have to outlive this section; the connections end with it,
    // as it is their context object.
    AccountsStore *at = &stores.accounts;
    StateMessages *shown = &stores.messages;
    connect(syncAllButton(), &QPushButton::clicked, this, [at] { at->syncAllCalendars(); });
    connect(_m365, &QPushButton::clicked, this, [at] { at->connections().startM365Auth(); });
    connect(_google, &QPushButton::clicked, this, [at] { at->connections().startGoogleAuth(); });
    connect(_caldav, &QPushButton::clicked, this,
            [this, at, shown] { _handleOpenCalendarModal(this, *at, *shown, std::nullopt); });
    // Comes last, because refresh() uses the sources card and the buttons made above.
    start(_tentative, state_aspects::accounts);
}

// The same account goes to the form and to the function that stores it, so that what is shown and
// what is saved belong together.
FloatingWindowFrame *
SettingsCalendarsSection::_handleOpenCalendarModal(QWidget *context, AccountsStore &accounts,
                                                   StateMessages &messages,
                                                   std::optional<CalendarAccount> account)
{
    return CalendarAccountModal::open(context, accounts, messages, account,
                                      CalendarAccountModal::storeIn(accounts, account));
}

void SettingsCalendarsSection::refresh()
{
    const AccountsStore &accounts = _stores.accounts;
    const KitLook look = kit_look::current();
    const QColor accent = integration_pieces::sectionAccent(look);
    const CalendarSectionFacts facts = settings_account_rows::calendarSection(
        int(accounts.allCalendarAccounts().size()),
        accounts.connections().m365Connection().has_value(),
        int(accounts.connections().googleConnections().size()));

    _intro->setTexts(look, text("settings_calendars_calendar_integration"),
                     text("settings_calendars_connect_calendar_keep_overview"),
                     text("settings_calendars_credentials_encrypted_secured_aes"));
    // One button stands for three kinds of source, so a running sync of any of them, say of a
    // single Google connection, marks it as busy.
    const bool busy = accounts.isSyncingCalendars() || accounts.connections().isSyncingM365() ||
                      accounts.connections().isAnyGoogleSyncing();
    showSyncAll(look, accent, facts.showSyncAll, busy, "settings_calendars_sync_all");

    _sources->setHeader(
        look, accent,
        text("settings_calendars_connected_calendars", {{"total_calendars_count", facts.total}}));
    // The store holds at most one Microsoft 365 connection, so its button goes once there is one.
    // Google and CalDAV are lists, and their buttons stay for adding more.
    _m365->setVisible(facts.showM365Connect);
    integration_pieces::styleTextButton(_m365, look, text("settings_calendars_microsoft_365"),
                                        Icon::Sync,
                                        QColor::fromRgba(settings_account_rows::m365Colour), true);
    integration_pieces::styleTextButton(
        _google, look, text("settings_calendars_google"), Icon::Today,
        QColor::fromRgba(settings_account_rows::googleColour), true);
    integration_pieces::styleTextButton(_caldav, look, text("settings_calendars_caldav_calendar"),
                                        Icon::Add, accent, true);

    _sources->setEmpty(look, facts.showEmpty, text("settings_calendars_calendar_connected_yet"),
                       text("settings_calendars_choose_calendar_type_connect"));

    // One key per row, in the order in which the rows are added below; the two must stay in step.
    // The prefix keeps kinds apart that share an id: "google:7" and "calendar:7" are different
    // rows.
    QStringList keys;
    if (const std::optional<M365Connection> &m365 = accounts.connections().m365Connection())
        keys.append(QStringLiteral("m365:") + m365->id);
    for (const GoogleConnection &google : accounts.connections().googleConnections())
        keys.append(QStringLiteral("google:") + google.id);
    const QList<CalendarAccount> &calendars = accounts.allCalendarAccounts();
    // An account without an id is known by its place: the third in the list gets "calendar:#2". As
    // the ids follow the list's order, moving or removing an account that has one changes the
    // keys.
    for (qsizetype i = 0; i < calendars.size(); ++i)
        keys.append(QStringLiteral("calendar:") +
                    calendars.at(i).id.value_or(QStringLiteral("#") + QString::number(i)));
    // With unchanged sources the rows can stay, along with whatever state their widgets hold; the
    // card decides this from the keys.
    if (_sources->startRows(keys)) {
        if (accounts.connections().m365Connection())
            _addM365Row();
        // Gets no refresh function here, unlike the Microsoft 365 row: it is given the stores and
        // its connection's id to work with.
        for (const GoogleConnection &google : accounts.connections().googleConnections())
            _sources->addRow(new SettingsGoogleAccountRow(_stores, _prompter, google.id), {});
        for (qsizetype i = 0; i < calendars.size(); ++i)
            _addCaldavRow(i);
    }
    // Stands outside the condition, as rows that stay need the new state too, and a Microsoft 365
    // row just added has no texts until its function has run.
    _sources->refreshRows();
}

// Must be called only while a connection exists: its id is read without a check, and refresh()
// makes that check first.
void SettingsCalendarsSection::_addM365Row()
{
    AccountsStore *at = &_stores.accounts;
    const QString id = _stores.accounts.connections().m365Connection()->id;
    auto *sync = new IntegrationIconButton(Icon::Sync, "m365CalendarSync");
    auto *disconnect = new IntegrationIconButton(Icon::LinkOff, "m365Disconnect");
    connect(sync, &QAbstractButton::clicked, this, [at] { at->requestM365SyncManual(); });
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // the question still gets its answer.
    connect(disconnect, &QAbstractButton::clicked, this, [this] { confirmDisconnectM365(); });
    auto *row = new SettingsAccountRow(calendarsFooter(_stores, QStringLiteral("m365"), id, true),
                                       calendarsActions({sync, disconnect}));
    row->setObjectName(QStringLiteral("m365CalendarRow"));
    // The captured widgets belong to the row this function is registered with, so it must not be
    // called after the row is deleted.
    _sources->addRow(row, [at, row, sync, disconnect] {
        const std::optional<M365Connection> &m365 = at->connections().m365Connection();
        // The connection can go before its row does. The row then keeps its last values instead of
        // reading an empty optional.
        if (!m365)
            return;
        const KitLook look = kit_look::current();
        const QColor colour = QColor::fromRgba(settings_account_rows::m365Colour);
        row->setFields(settings_account_rows::m365CalendarRow(*m365), look);
        sync->setLookAndColour(look, colour);
        sync->setToolTip(text("settings_calendars_sync_microsoft_365"));
        sync->setBusy(at->connections().isSyncingM365());
        disconnect->setLookAndColour(look, look.danger);
        disconnect->setToolTip(text("settings_calendars_disconnect"));
    });
}

// Ties the row to a place in the list, not to an id, so that an account without an id can be shown
// and edited too. The index must be valid at the time of the call.
void SettingsCalendarsSection::_addCaldavRow(qsizetype index)
{
    AccountsStore *at = &_stores.accounts;
    StateMessages *shown = &_stores.messages;
    const QString id = _stores.accounts.allCalendarAccounts().at(index).id.value_or(QString());
    // Each press acts on the account as the state holds it then.
    auto held = [at, index] {
        // The list may have become shorter since the row was built, hence the check. A copy is
        // returned, so the account stays whole even if the list changes while a form or a sync
        // uses it.
        const QList<CalendarAccount> &all = at->allCalendarAccounts();
        return index < all.size() ? std::optional<CalendarAccount>(all.at(index)) : std::nullopt;
    };
    StoredAccountRowInputs calls;
    calls.held = [held](const KitLook &look) -> std::optional<StoredAccountRowInputs::Held> {
        const std::optional<CalendarAccount> account = held();
        if (!account)
            return std::nullopt;
        // The values go in by position: the row's fields, the name, the id and whether a sync is
        // running. A missing id becomes an empty text.
        return StoredAccountRowInputs::Held{
            settings_account_rows::caldavRow(*account, look.translator()), account->name,
            account->id.value_or(QString()), account->syncStatus == QLatin1String("syncing")};
    };
    calls.sync = [at, held] {
        if (const std::optional<CalendarAccount> account = held())
            at->syncCalendarAccount(*account);
    };
    calls.edit = [this, at, shown, held] {
        if (const std::optional<CalendarAccount> account = held())
            _handleOpenCalendarModal(this, *at, *shown, account);
    };
    // Deletes by the id handed in, not by the row's place: the list may change while the question
    // is open, and the index could then mean another account.
    calls.remove = [at](QString id) { return at->deleteCalendarAccount(id); };
    // Chips and switch are tied to an account's id, so an account without one gets no footer. This
    // is decided once, when the row is built.
    QWidget *footer = id.isEmpty()
                          ? nullptr
                          : calendarsFooter(_stores, QStringLiteral("calendar"), id, std::nullopt);
    // The same for each CalDAV row, and static so that it outlives this call.
    static const StoredAccountKind caldav{
        .rowName = "caldavRow",
        .syncName = "caldavSync",
        .editName = "caldavEdit",
        .removeName = "caldavRemove",
        .syncTipKey = "settings_calendars_sync_calendar",
        .removeTitleKey = "settings_calendars_disconnect_calendar",
        .removeTextKey = "settings_calendars_remove_calendar_account_imported"};
    stored_account_rows::add(_sources, this, _prompter, caldav, footer, std::move(calls));
}

// A Google source sits in a widget of its own that wraps the usual row, so it is unwrapped here;
// one that has no inner row is left out. The list can therefore be shorter than the number of row
// widgets.
QList<SettingsAccountRow *> SettingsCalendarsSection::rows() const
{
    QList<SettingsAccountRow *> list;
    for (QWidget *widget : _sources->rowWidgets()) {
        if (auto *row = qobject_cast<SettingsAccountRow *>(widget))
            list.append(row);
        else if (auto *google = qobject_cast<SettingsGoogleAccountRow *>(widget);
                 google && google->row())
            list.append(google->row());
    }
    return list;
}

QList<SettingsGoogleAccountRow *> SettingsCalendarsSection::googleRows() const
{
    QList<SettingsGoogleAccountRow *> list;
    for (QWidget *widget : _sources->rowWidgets()) {
        if (auto *google = qobject_cast<SettingsGoogleAccountRow *>(widget))
            list.append(google);
    }
    return list;
}

// Waits twice, for the answer and for the disconnect, and the section may be destroyed during
// either. The guarded pointer is therefore tested after each wait, before a member is used again.
QCoro::Task<> SettingsCalendarsSection::confirmDisconnectM365()
{
    const QPointer<SettingsCalendarsSection> self(this);
    const KitLook look = kit_look::current();
    ConfirmRequest request;
    request.icon = Icon::LinkOff;
    request.iconColor = look.danger;
    request.title = text("settings_calendars_disconnect_microsoft_365");
    request.text = text("settings_calendars_disconnect_microsoft_365_imported");
    request.declineLabel = text("cancel");
    request.confirmLabel = text("settings_calendars_disconnect_2");
    request.confirmColor = look.danger;
    // Kept in the coroutine's own frame, so that the steps after the waits reach the stores
    // without going through the section. The copy refers to the same stores.
    const AccountSectionStores stores = _stores;
    const ConfirmAnswer answer = co_await _prompter.confirm(this, request);
    // Any answer but a confirmation, a dismissed question included, ends here without a change.
    if (!self || answer != ConfirmAnswer::Confirmed)
        co_return;
    co_await stores.accounts.connections().disconnectM365();
    // The state reports a failed disconnect itself: only a connection that is gone is news.
    if (!self || stores.accounts.connections().m365Connection())
        co_return;
    stores.messages.show(text("settings_calendars_microsoft_365_disconnected"), SnackTone::Success);
}
