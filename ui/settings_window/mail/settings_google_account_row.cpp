/*
 * Builds the widget for one Google connection and keeps it in step with the accounts store. The
 * constructor lays out the parts and wires the clicks but sets no texts or colours; _refresh()
 * fills those in from the connection as the store holds it at that moment. Presses go to the store
 * or its connections, and what they change comes back through the Accounts subscription.
 * Disconnecting is a coroutine that waits twice, for the answer and for the disconnect, and has to
 * cope with the widget being deleted during either wait.
 */
#include "settings_window/mail/settings_google_account_row.h"

#include "accounts/accounts_store.h"
#include "icons/icon_cache.h"
#include "look/kit_look_provider.h"
#include "mail/accounts/google_calendar_picker_dialog.h"
#include "mail/pieces/integration_pieces.h"
#include "mail/visibility/account_workspace_chips.h"
#include "messages/state_messages.h"
#include "prompts/prompter.h"
#include "settings_window/mail/calendar_availability_toggle.h"
#include "settings_window/mail/settings_account_row.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Called on every refresh, because the label carries the calendar count and the size follows the
// look's scale.
void styleGoogleChooseButton(QPushButton *button, const KitLook &look, const QString &label)
{
    const QColor colour = QColor::fromRgba(settings_account_rows::googleColour);
    button->setText(label);
    button->setIcon(icon_cache::icon(Icon::Checklist, 14, colour));
    button->setIconSize(QSize(14, 14));
    // The arguments fill the placeholders in order: %1 the text colour, %2 the scaled font size,
    // %3 the hover fill. HexArgb writes the alpha into the name; the default format of
    // QColor::name() drops it, and the 10 % hover tint would turn solid.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                       " padding: 2px 4px; font-size: %2px; font-weight: 600; text-align: left; }"
                       "QPushButton:hover { background: %3; border-radius: 6px; }")
            .arg(colour.name(QColor::HexArgb))
            .arg(look.scaled(11.5))
            .arg(kit_look::withAlpha(colour, 0.10).name(QColor::HexArgb)));
}

} // namespace

SettingsGoogleAccountRow::SettingsGoogleAccountRow(const AccountSectionStores &stores,
                                                   Prompter &prompter, QString connectionId,
                                                   QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _prompter(prompter)
    , _connectionId(std::move(connectionId))
{
    setObjectName(QStringLiteral("settingsGoogleAccountRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Without the connection nothing is built or subscribed: the button pointers and row() stay
    // null, and this widget remains empty even if the connection turns up later.
    if (!_stores.accounts.connections().googleConnectionById(_connectionId))
        return;

    auto *footer = new QWidget;
    auto *footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(0);
    footerColumn->addWidget(new AccountWorkspaceChips(
        _stores.accounts, _stores.workspaces, QStringLiteral("google"), _connectionId, true));
    footerColumn->addSpacing(4);
    footerColumn->addWidget(
        new CalendarAvailabilityToggle(_stores.accounts, QStringLiteral("google"), _connectionId));
    footerColumn->addSpacing(2);
    _choose = integration_pieces::textButton("googleChooseCalendars");
    _choose->setFixedHeight(24);
    footerColumn->addWidget(_choose, 0, Qt::AlignLeft);
    // The handlers below capture the store's address and a copy of the id, so they need no member
    // of the row to reach the connection.
    AccountsStore *at = &_stores.accounts;
    const QString id = _connectionId;
    connect(_choose, &QPushButton::clicked, this,
            [this, at, id] { GoogleCalendarPickerDialog::open(this, *at, id); });

    auto *actions = new QWidget;
    auto *actionLine = new QHBoxLayout(actions);
    actionLine->setContentsMargins(0, 0, 0, 0);
    actionLine->setSpacing(2);
    _reconnect = integration_pieces::textButton("googleReconnect");
    _sync = new IntegrationIconButton(Icon::Sync, "googleSync");
    _disconnect = new IntegrationIconButton(Icon::LinkOff, "googleDisconnect");
    actionLine->addWidget(_reconnect);
    actionLine->addWidget(_sync);
    actionLine->addWidget(_disconnect);
    connect(_reconnect, &QPushButton::clicked, this, [at] { at->connections().startGoogleAuth(); });
    connect(_sync, &QAbstractButton::clicked, this, [at, id] { at->requestGoogleSync(id); });
    // A QCoro task starts at once and runs on when its handle is dropped, so the click need not
    // wait for it.
    connect(_disconnect, &QAbstractButton::clicked, this, [this] { confirmDisconnect(); });

    _row = new SettingsAccountRow(footer, actions);
    column->addWidget(_row);
    // Subscribed last, since _refresh() writes to the row and all four buttons without checking
    // the buttons for null.
    StateStore::subscribe(_stores.accounts, this, StateAspect::Accounts, [this] { _refresh(); });
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

void SettingsGoogleAccountRow::_refresh()
{
    const std::optional<GoogleConnection> connection =
        _stores.accounts.connections().googleConnectionById(_connectionId);
    // Gone: the section drops the row with its next rebuild.
    if (!connection || !_row)
        return;
    const KitLook look = kit_look::current();
    _row->setFields(settings_account_rows::googleRow(*connection, look.translator()), look);
    const QColor google = QColor::fromRgba(settings_account_rows::googleColour);
    // The count is the number of calendar ids stored with the connection: three ids give 3, an
    // empty list gives 0.
    styleGoogleChooseButton(_choose, look,
                            look.text(QStringLiteral("settings_google_choose_calendars"),
                                      {{"count", int(connection->calendarIds.size())}}));
    // Exactly one of the two buttons shows: a connection that needs a new sign-in offers Reconnect
    // in place of sync.
    const bool reauth = connection->needsReauth();
    _reconnect->setVisible(reauth);
    _sync->setVisible(!reauth);
    integration_pieces::styleTextButton(_reconnect, look,
                                        look.text(QStringLiteral("settings_google_reconnect")),
                                        Icon::Refresh, google, false);
    _sync->setLookAndColour(look, google);
    _sync->setToolTip(look.text(QStringLiteral("settings_google_sync")));
    _sync->setBusy(_stores.accounts.connections().isGoogleSyncing(_connectionId));
    _disconnect->setLookAndColour(look, look.danger);
    _disconnect->setToolTip(look.text(QStringLiteral("settings_calendars_disconnect")));
}

// The connection is looked up again at the press, so a row whose connection has already gone asks
// nothing.
QCoro::Task<> SettingsGoogleAccountRow::confirmDisconnect()
{
    const QPointer<SettingsGoogleAccountRow> self(this);
    const std::optional<GoogleConnection> connection =
        _stores.accounts.connections().googleConnectionById(_connectionId);
    if (!connection)
        co_return;
    const KitLook look = kit_look::current();
    ConfirmRequest request;
    request.icon = Icon::LinkOff;
    request.iconColor = look.danger;
    request.title = look.text(QStringLiteral("settings_google_disconnect_title"));
    request.text = look.text(QStringLiteral("settings_google_disconnect_body"),
                             {{"email", connection->displayName()}});
    request.declineLabel = look.text(QStringLiteral("cancel"));
    request.confirmLabel = look.text(QStringLiteral("settings_calendars_disconnect_2"));
    request.confirmColor = look.danger;
    // Copied into the coroutine's frame before the first wait. The row may be deleted while the
    // question is open, and reading _stores or _connectionId through it afterwards would touch
    // freed memory.
    const AccountSectionStores stores = _stores;
    const QString id = _connectionId;
    const ConfirmAnswer answer = co_await _prompter.confirm(this, request);
    // A row deleted during the question counts as a refusal, even if the answer was yes.
    if (!self || answer != ConfirmAnswer::Confirmed)
        co_return;
    // From here on only the copies are used, so the disconnect finishes even if the row goes away
    // meanwhile; self is tested again afterwards.
    co_await stores.accounts.connections().disconnectGoogle(id);
    // The state reports a failed disconnect itself: only a connection that is gone is news.
    if (!self || stores.accounts.connections().googleConnectionById(id))
        co_return;
    // The look is fetched anew because it may have changed during the waits.
    stores.messages.show(kit_look::current().text(QStringLiteral("settings_google_disconnected")),
                         SnackTone::Success);
}
