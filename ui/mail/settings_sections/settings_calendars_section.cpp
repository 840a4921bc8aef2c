/*
 * Builds the settings page that lists calendar sources: the M365 connection, Google connections
 * and calendar accounts, in that order. State changes lead to _refresh(), which sets texts and
 * buttons, describes the wanted rows as a list of keys, and adds rows when startRows() asks for
 * them. Each M365 or calendar row comes with a function that fills it from the current state, so
 * its values can change without a new row. Buttons act on the state, not on the widgets;
 * disconnecting M365 and removing a calendar first wait for a confirmation in a coroutine.
 */
#include "mail/settings_sections/settings_calendars_section.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "mail/accounts/calendar_account_modal.h"
#include "mail/parts/integration_parts.h"
#include "mail/settings_sections/calendar_availability_toggle.h"
#include "mail/settings_sections/settings_account_row.h"
#include "mail/settings_sections/settings_account_rows.h"
#include "mail/settings_sections/settings_google_account_row.h"
#include "mail/settings_sections/settings_tentative_meetings_card.h"
#include "mail/visibility/account_workspace_chips.h"
#include "prompts/prompter.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString calendarsText(const AppState &state, const char *key,
                      const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), state.settings().isGerman(), args);
}

// The footer of a calendar source: its chips, then its availability switch.
QWidget *calendarsFooter(AppState &state, const QString &kind, const QString &id,
                         std::optional<bool> calendar)
{
    auto *footer = new QWidget;
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AccountWorkspaceChips(state, kind, id, calendar));
    column->addSpacing(4);
    // The toggle writes the M365 flag without an id, so it gets none for that kind; the chips
    // above still receive the id.
    column->addWidget(new CalendarAvailabilityToggle(
        state, kind, kind == QLatin1String("m365") ? QString() : id));
    return footer;
}

// Adding a button to the layout makes it a child of the new widget, so the buttons live as long as
// the group. The list order is the order in the line.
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

SettingsCalendarsSection::SettingsCalendarsSection(AppState &state, Prompter &prompter,
                                                   QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _prompter(prompter)
    , _intro(new IntegrationIntroCard(Icon::Calendar, "calendarsSyncAll"))
    , _tentative(new SettingsTentativeMeetingsCard(state))
    , _m365(integration_parts::textButton("calendarsConnectM365"))
    , _google(integration_parts::textButton("calendarsConnectGoogle"))
    , _caldav(integration_parts::textButton("calendarsAddCaldav"))
    , _sources(
          new IntegrationSourcesCard(Icon::Calendar, "calendarsCount", {_m365, _google, _caldav}))
{
    setObjectName(QStringLiteral("settingsCalendarsSection"));
    // The handlers copy this pointer, so the AppState must outlive the section, as the _state
    // reference requires too.
    AppState *at = &state;
    connect(syncAllButton(), &QPushButton::clicked, this,
            [at] { at->accounts().syncAllCalendars(); });
    connect(_m365, &QPushButton::clicked, this, [at] { at->connections().startM365Auth(); });
    connect(_google, &QPushButton::clicked, this, [at] { at->connections().startGoogleAuth(); });
    // No account is passed here, whereas the edit button of a row passes the one it stands for.
    connect(_caldav, &QPushButton::clicked, this,
            [this, at] { _handleOpenCalendarModal(this, *at, std::nullopt); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_intro);
    column->addSpacing(18);
    column->addWidget(_tentative);
    column->addSpacing(18);
    column->addWidget(_sources);
    column->addStretch(1);

    StateStore::subscribe(_state.accounts(), this, state_aspects::accounts, [this] { _refresh(); });
    // A look change calls forgetRows() before _refresh(); an account change goes straight to
    // _refresh(). The order matters, as startRows() inside _refresh() decides whether rows are
    // added again.
    StateStore::subscribe(_state.settings(), this, state_aspects::look, [this] {
        _sources->forgetRows();
        _refresh();
    });
    // The constructor sets no texts on the cards and buttons, so this call has to fill them before
    // the page is first seen.
    _refresh();
}

QPushButton *SettingsCalendarsSection::syncAllButton() const
{
    return _intro->syncAllButton();
}

QLabel *SettingsCalendarsSection::countLabel() const
{
    return _sources->countLabel();
}

QWidget *SettingsCalendarsSection::emptyState() const
{
    return _sources->emptyState();
}

// The same optional goes to open() and to storeIn(), so that the window and the place it saves to
// agree on the account. Changing one argument without the other would break that.
FloatingWindowFrame *
SettingsCalendarsSection::_handleOpenCalendarModal(QWidget *context, AppState &state,
                                                   std::optional<CalendarAccount> account)
{
    return CalendarAccountModal::open(context, state, account,
                                      CalendarAccountModal::storeIn(state.accounts(), account));
}

void SettingsCalendarsSection::_refresh()
{
    const AccountsStore &accounts = _state.accounts();
    const KitLook look = state_look::lookOf(_state);
    const QColor accent = integration_parts::sectionAccent(look);
    // Which parts of the page show is worked out in one place from three facts: the number of
    // calendar accounts, whether M365 is connected, and the number of Google connections.
    const CalendarSectionFacts facts = settings_account_rows::calendarSection(
        int(accounts.allCalendarAccounts().size()),
        accounts.connections().m365Connection().has_value(),
        int(accounts.connections().googleConnections().size()));

    _intro->setTexts(look, calendarsText(_state, "settings_calendars_calendar_integration"),
                     calendarsText(_state, "settings_calendars_connect_calendar_keep_overview"),
                     calendarsText(_state, "settings_calendars_credentials_encrypted_secured_aes"));
    // One running sync of any of the three kinds is enough to switch the button to its syncing
    // text and busy look.
    const bool busy = accounts.isSyncingCalendars() || accounts.connections().isSyncingM365() ||
                      accounts.connections().isAnyGoogleSyncing();
    QPushButton *syncAll = syncAllButton();
    syncAll->setVisible(facts.showSyncAll);
    integration_parts::styleTextButton(
        syncAll, look,
        calendarsText(_state, busy ? "settings_calendars_syncing" : "settings_calendars_sync_all"),
        Icon::Sync, accent, false, busy);

    _sources->setHeader(look, accent,
                        calendarsText(_state, "settings_calendars_connected_calendars",
                                      {{"total_calendars_count", facts.total}}));
    _m365->setVisible(facts.showM365Connect);
    integration_parts::styleTextButton(
        _m365, look, calendarsText(_state, "settings_calendars_microsoft_365"), Icon::Sync,
        QColor::fromRgba(settings_account_rows::m365Colour), true);
    integration_parts::styleTextButton(
        _google, look, calendarsText(_state, "settings_calendars_google"), Icon::Today,
        QColor::fromRgba(settings_account_rows::googleColour), true);
    integration_parts::styleTextButton(_caldav, look,
                                       calendarsText(_state, "settings_calendars_caldav_calendar"),
                                       Icon::Add, accent, true);

    _sources->setEmpty(look, facts.showEmpty,
                       calendarsText(_state, "settings_calendars_calendar_connected_yet"),
                       calendarsText(_state, "settings_calendars_choose_calendar_type_connect"));

    // The keys name the wanted rows in display order. The prefix keeps equal ids from different
    // sources apart: an id of 7 gives google:7 for one and calendar:7 for the other. A calendar
    // without an id is named by its position, so the second in the list becomes calendar:#1.
    QStringList keys;
    if (const std::optional<M365Connection> &m365 = accounts.connections().m365Connection())
        keys.append(QStringLiteral("m365:") + m365->id);
    for (const GoogleConnection &google : accounts.connections().googleConnections())
        keys.append(QStringLiteral("google:") + google.id);
    const QList<CalendarAccount> &calendars = accounts.allCalendarAccounts();
    for (qsizetype i = 0; i < calendars.size(); ++i)
        keys.append(QStringLiteral("calendar:") +
                    calendars.at(i).id.value_or(QStringLiteral("#") + QString::number(i)));
    // Rows are added in the same order as their keys, and just when startRows() asks for it. A
    // change that leaves the keys alone, such as a sync starting, can then be shown by refreshing
    // the rows that stand.
    if (_sources->startRows(keys)) {
        if (accounts.connections().m365Connection())
            _addM365Row();
        // No fill function goes with this row; it receives the state, the prompter and its
        // connection id instead.
        for (const GoogleConnection &google : accounts.connections().googleConnections())
            _sources->addRow(new SettingsGoogleAccountRow(_state, _prompter, google.id), {});
        for (qsizetype i = 0; i < calendars.size(); ++i)
            _addCaldavRow(i);
    }
    // Needed on both paths: new rows are built without fields, tooltips or colours, and standing
    // rows may show old values. The functions given to addRow() supply them.
    _sources->refreshRows();
}

void SettingsCalendarsSection::_addM365Row()
{
    AppState *at = &_state;
    // Reads the optional without a test, so the caller must have made sure that M365 is connected,
    // as _refresh() does.
    const QString id = _state.connections().m365Connection()->id;
    auto *sync = new IntegrationIconButton(Icon::Sync, "m365CalendarSync");
    auto *disconnect = new IntegrationIconButton(Icon::LinkOff, "m365Disconnect");
    connect(sync, &QAbstractButton::clicked, this,
            [at] { at->accounts().requestM365SyncManual(); });
    connect(disconnect, &QAbstractButton::clicked, this, [this] { confirmDisconnectM365(); });
    auto *row = new SettingsAccountRow(calendarsFooter(_state, QStringLiteral("m365"), id, true),
                                       calendarsActions({sync, disconnect}));
    row->setObjectName(QStringLiteral("m365CalendarRow"));
    // The function keeps plain pointers to the row and its buttons, so it must not run after the
    // row is deleted. The buttons belong to the row's actions widget.
    _sources->addRow(row, [at, row, sync, disconnect] {
        const std::optional<M365Connection> &m365 = at->connections().m365Connection();
        // The connection can be gone by the time this runs; the row then keeps its last values
        // instead of reading an empty optional.
        if (!m365)
            return;
        // Look and language are read afresh on each run rather than captured, so a row does not
        // hold on to those it was built with.
        const KitLook look = state_look::lookOf(*at);
        const QColor colour = QColor::fromRgba(settings_account_rows::m365Colour);
        row->setFields(settings_account_rows::m365CalendarRow(*m365), look);
        sync->setLookAndColour(look, colour);
        sync->setToolTip(calendarsText(*at, "settings_calendars_sync_microsoft_365"));
        sync->setBusy(at->connections().isSyncingM365());
        disconnect->setLookAndColour(look, look.danger);
        disconnect->setToolTip(calendarsText(*at, "settings_calendars_disconnect"));
    });
}

void SettingsCalendarsSection::_addCaldavRow(qsizetype index)
{
    AppState *at = &_state;
    // This copy supplies just the id for the footer. The buttons and the fill function look the
    // account up again through held().
    const CalendarAccount account = _state.accounts().allCalendarAccounts().at(index);
    const QString id = account.id.value_or(QString());
    auto *sync = new IntegrationIconButton(Icon::Sync, "caldavSync");
    auto *edit = new IntegrationIconButton(Icon::Edit, "caldavEdit");
    auto *remove = new IntegrationIconButton(Icon::Delete, "caldavRemove");
    // Each press acts on the account as the state holds it then.
    auto held = [at, index] {
        const QList<CalendarAccount> &all = at->accounts().allCalendarAccounts();
        // The list may have become shorter since the row was built. With index 2 and two accounts
        // left, the result is empty and the press does nothing.
        return index < all.size() ? std::optional<CalendarAccount>(all.at(index)) : std::nullopt;
    };
    connect(sync, &QAbstractButton::clicked, this, [at, held] {
        if (const std::optional<CalendarAccount> account = held())
            at->accounts().syncCalendarAccount(*account);
    });
    connect(edit, &QAbstractButton::clicked, this, [this, at, held] {
        if (const std::optional<CalendarAccount> account = held())
            _handleOpenCalendarModal(this, *at, account);
    });
    connect(remove, &QAbstractButton::clicked, this, [this, held] {
        if (const std::optional<CalendarAccount> account = held())
            confirmRemoveCalendar(*account);
    });
    // Chips and availability switch are tied to an account id, so an account without one gets a
    // row with no footer.
    QWidget *footer = id.isEmpty()
                          ? nullptr
                          : calendarsFooter(_state, QStringLiteral("calendar"), id, std::nullopt);
    auto *row = new SettingsAccountRow(footer, calendarsActions({sync, edit, remove}));
    row->setObjectName(QStringLiteral("caldavRow"));
    _sources->addRow(row, [at, row, sync, edit, remove, held] {
        const std::optional<CalendarAccount> account = held();
        // The row may be refreshed after its place in the list has gone, so an empty result leaves
        // it as it is.
        if (!account)
            return;
        const KitLook look = state_look::lookOf(*at);
        const QColor accent = integration_parts::sectionAccent(look);
        row->setFields(settings_account_rows::caldavRow(*account, look.german), look);
        sync->setLookAndColour(look, accent);
        sync->setToolTip(calendarsText(*at, "settings_calendars_sync_calendar"));
        // The busy mark follows this one account's own status, unlike the button at the top, which
        // looks at the sync of the whole section.
        sync->setBusy(account->syncStatus == QLatin1String("syncing"));
        edit->setLookAndColour(look, look.secondaryText());
        edit->setToolTip(calendarsText(*at, "detail_comments_edit"));
        remove->setLookAndColour(look, look.danger);
        remove->setToolTip(calendarsText(*at, "settings_calendars_delete"));
    });
}

// Gathers the account rows in the order of the card. A Google entry is a wrapper, so its inner row
// is taken; one that has no inner row yet is left out, and the list can be shorter than the number
// of entries.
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

// Asks first, then disconnects and reports success. The section can be destroyed during either
// wait, so members must not be touched after a co_await until self has been tested.
QCoro::Task<> SettingsCalendarsSection::confirmDisconnectM365()
{
    const QPointer<SettingsCalendarsSection> self(this);
    const KitLook look = state_look::lookOf(_state);
    ConfirmRequest request;
    request.icon = Icon::LinkOff;
    request.iconColor = look.danger;
    request.title = calendarsText(_state, "settings_calendars_disconnect_microsoft_365");
    request.text = calendarsText(_state, "settings_calendars_disconnect_microsoft_365_imported");
    request.declineLabel = calendarsText(_state, "cancel");
    request.confirmLabel = calendarsText(_state, "settings_calendars_disconnect_2");
    request.confirmColor = look.danger;
    // Taken before the first wait: this local copy lives in the coroutine, while _state can be
    // reached only through an object that may be gone.
    AppState *state = &_state;
    const ConfirmAnswer answer = co_await _prompter.confirm(this, request);
    // An answer other than Confirmed ends it with nothing changed, and so does a section that
    // closed while the question was open.
    if (!self || answer != ConfirmAnswer::Confirmed)
        co_return;
    co_await state->connections().disconnectM365();
    // The state reports a failed disconnect itself: only a connection that is gone is news.
    if (!self || state->connections().m365Connection())
        co_return;
    state->messages().show(calendarsText(*state, "settings_calendars_microsoft_365_disconnected"),
                           SnackTone::Success);
}

// The account is taken by value, so the coroutine owns its copy. The click handler's optional is
// destroyed as soon as the handler returns, which happens while the question is still open; a
// reference would then point to nothing.
QCoro::Task<> SettingsCalendarsSection::confirmRemoveCalendar(CalendarAccount account)
{
    const QPointer<SettingsCalendarsSection> self(this);
    const KitLook look = state_look::lookOf(_state);
    ConfirmRequest request;
    request.icon = Icon::Delete;
    request.iconColor = look.danger;
    request.title = calendarsText(_state, "settings_calendars_disconnect_calendar");
    request.text = calendarsText(_state, "settings_calendars_remove_calendar_account_imported",
                                 {{"name", account.name}});
    request.declineLabel = calendarsText(_state, "cancel");
    request.confirmLabel = calendarsText(_state, "settings_calendars_delete");
    request.confirmColor = look.danger;
    AppState *state = &_state;
    const ConfirmAnswer answer = co_await _prompter.confirm(this, request);
    // From here on the code uses the parameter and the local state pointer, not members, so the
    // deletion no longer depends on the section staying open.
    if (!self || answer != ConfirmAnswer::Confirmed)
        co_return;
    const QString id = account.id.value_or(QString());
    // Deletion goes by id, so for an account without one the call ends here and the state is left
    // as it was.
    if (id.isEmpty())
        co_return;
    co_await state->accounts().deleteCalendarAccount(id);
}
