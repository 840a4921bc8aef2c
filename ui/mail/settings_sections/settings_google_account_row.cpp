/*
 * Builds the settings row of one Google connection and keeps it in step with the stores. The
 * constructor assembles the widgets once; _refresh then looks the connection up by its id on
 * account and look changes and writes texts, colours and button states into them. Button clicks go
 * to the stores, the calendar picker or the disconnect question and do not restyle the row
 * themselves; its display follows through the subscriptions. Disconnecting is a coroutine that
 * waits for the user's answer, so it has to allow for the row being deleted meanwhile.
 */
#include "mail/settings_sections/settings_google_account_row.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "icons/icon_cache.h"
#include "mail/accounts/google_calendar_picker_dialog.h"
#include "mail/parts/integration_parts.h"
#include "mail/settings_sections/calendar_availability_toggle.h"
#include "mail/settings_sections/settings_account_row.h"
#include "mail/visibility/account_workspace_chips.h"
#include "prompts/prompter.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void styleGoogleChooseButton(QPushButton *button, const KitLook &look, const QString &label)
{
    const QColor colour = QColor::fromRgba(settings_account_rows::googleColour);
    button->setText(label);
    button->setIcon(icon_cache::icon(Icon::Checklist, 14, colour));
    button->setIconSize(QSize(14, 14));
    // The pixel size is 11.5 times the text scale, rounded: scale 1.0 gives 12, scale 1.2 gives
    // 13.8 and so 14. Colours are written as #AARRGGBB because the plain colour name drops the
    // alpha, which would turn the 10 % hover tint opaque.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                       " padding: 2px 4px; font-size: %2px; font-weight: 600; text-align: left; }"
                       "QPushButton:hover { background: %3; border-radius: 6px; }")
            .arg(colour.name(QColor::HexArgb))
            .arg(qRound(11.5 * look.textScale))
            .arg(kit_look::withAlpha(colour, 0.10).name(QColor::HexArgb)));
}

} // namespace

SettingsGoogleAccountRow::SettingsGoogleAccountRow(AppState &state, Prompter &prompter,
                                                   QString connectionId, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _prompter(prompter)
    , _connectionId(std::move(connectionId))
{
    setObjectName(QStringLiteral("settingsGoogleAccountRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // An id without a connection ends here with an empty layout and no subscriptions, so no store
    // change can run _refresh on buttons that were never made.
    if (!_state.connections().googleConnectionById(_connectionId))
        return;

    auto *footer = new QWidget;
    auto *footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(0);
    footerColumn->addWidget(
        new AccountWorkspaceChips(_state, QStringLiteral("google"), _connectionId, true));
    footerColumn->addSpacing(4);
    footerColumn->addWidget(
        new CalendarAvailabilityToggle(_state, QStringLiteral("google"), _connectionId));
    footerColumn->addSpacing(2);
    _choose = integration_parts::textButton("googleChooseCalendars");
    _choose->setFixedHeight(24);
    footerColumn->addWidget(_choose, 0, Qt::AlignLeft);
    // The click handlers hold the state's address and a copy of the id, so those that only talk to
    // the stores read no member of the row. Passing this as the context object still ends the
    // connections together with the row.
    AppState *at = &_state;
    const QString id = _connectionId;
    connect(_choose, &QPushButton::clicked, this,
            [this, at, id] { GoogleCalendarPickerDialog::open(this, *at, id); });

    auto *actions = new QWidget;
    auto *actionLine = new QHBoxLayout(actions);
    actionLine->setContentsMargins(0, 0, 0, 0);
    actionLine->setSpacing(2);
    _reconnect = integration_parts::textButton("googleReconnect");
    _sync = new IntegrationIconButton(Icon::Sync, "googleSync");
    _disconnect = new IntegrationIconButton(Icon::LinkOff, "googleDisconnect");
    actionLine->addWidget(_reconnect);
    actionLine->addWidget(_sync);
    actionLine->addWidget(_disconnect);
    connect(_reconnect, &QPushButton::clicked, this, [at] { at->connections().startGoogleAuth(); });
    connect(_sync, &QAbstractButton::clicked, this,
            [at, id] { at->accounts().requestGoogleSync(id); });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(_disconnect, &QAbstractButton::clicked, this, [this] { confirmDisconnect(); });

    _row = new SettingsAccountRow(footer, actions);
    column->addWidget(_row);
    // Subscribing and the first fill come last because _refresh writes to all the buttons created
    // above.
    StateStore::subscribe(_state.accounts(), this, StateAspect::Accounts, [this] { _refresh(); });
    StateStore::subscribe(_state.settings(), this, state_aspects::look, [this] { _refresh(); });
    _refresh();
}

void SettingsGoogleAccountRow::_refresh()
{
    // Looked up anew on each call, since the connection may have changed or gone since the last
    // one.
    const std::optional<GoogleConnection> connection =
        _state.connections().googleConnectionById(_connectionId);
    // Gone: the section drops the row with its next rebuild.
    if (!connection || !_row)
        return;
    const KitLook look = state_look::lookOf(_state);
    _row->setFields(settings_account_rows::googleRow(*connection, look.german), look);
    const QColor google = QColor::fromRgba(settings_account_rows::googleColour);
    styleGoogleChooseButton(_choose, look,
                            AppTranslations::t(QStringLiteral("settings_google_choose_calendars"),
                                               look.german,
                                               {{"count", int(connection->calendarIds.size())}}));
    // Exactly one of the two buttons shows: a connection that needs a new sign-in offers
    // reconnecting, any other offers syncing.
    const bool reauth = connection->needsReauth();
    _reconnect->setVisible(reauth);
    _sync->setVisible(!reauth);
    integration_parts::styleTextButton(
        _reconnect, look,
        AppTranslations::t(QStringLiteral("settings_google_reconnect"), look.german), Icon::Refresh,
        google, false);
    _sync->setLookAndColour(look, google);
    _sync->setToolTip(AppTranslations::t(QStringLiteral("settings_google_sync"), look.german));
    // The busy state is read from the store rather than set by the click, so a sync started
    // elsewhere shows here too.
    _sync->setBusy(_state.connections().isGoogleSyncing(_connectionId));
    _disconnect->setLookAndColour(look, look.danger);
    _disconnect->setToolTip(
        AppTranslations::t(QStringLiteral("settings_calendars_disconnect"), look.german));
}

QCoro::Task<> SettingsGoogleAccountRow::confirmDisconnect()
{
    // Taken before the first co_await: the row may be deleted while the question is open, and the
    // guarded pointer then reads null.
    const QPointer<SettingsGoogleAccountRow> self(this);
    const std::optional<GoogleConnection> connection =
        _state.connections().googleConnectionById(_connectionId);
    if (!connection)
        co_return;
    const KitLook look = state_look::lookOf(_state);
    ConfirmRequest request;
    request.icon = Icon::LinkOff;
    request.iconColor = look.danger;
    request.title =
        AppTranslations::t(QStringLiteral("settings_google_disconnect_title"), look.german);
    request.text = AppTranslations::t(QStringLiteral("settings_google_disconnect_body"),
                                      look.german, {{"email", connection->displayName()}});
    request.declineLabel = AppTranslations::t(QStringLiteral("cancel"), look.german);
    request.confirmLabel =
        AppTranslations::t(QStringLiteral("settings_calendars_disconnect_2"), look.german);
    request.confirmColor = look.danger;
    // These locals live in the coroutine frame, whereas _state and _connectionId go away with the
    // row. After a wait the code works with the copies.
    AppState *state = &_state;
    const QString id = _connectionId;
    const ConfirmAnswer answer = co_await _prompter.confirm(this, request);
    // Any answer but Confirmed leaves the connection as it is. The row is checked again after the
    // next wait, because the disconnect can take it away as well.
    if (!self || answer != ConfirmAnswer::Confirmed)
        co_return;
    co_await state->connections().disconnectGoogle(id);
    // The state reports a failed disconnect itself: only a connection that is gone is news.
    if (!self || state->connections().googleConnectionById(id))
        co_return;
    state->messages().show(state->settings().tr(QStringLiteral("settings_google_disconnected")),
                           SnackTone::Success);
}
