/*
 * Builds the settings page that lists the mailboxes, together with a card for M365 mail. State
 * changes lead to _refresh(), which sets texts and buttons, turns the mailbox list into keys and
 * adds rows when startRows() asks for them. A row knows its mailbox by position and looks it up in
 * the state for each press and each refresh. Adding and editing share one window, and removal runs
 * as a coroutine that waits for a confirmation before it deletes.
 */
#include "mail/settings_sections/settings_email_section.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "mail/accounts/email_account_modal.h"
#include "mail/parts/integration_parts.h"
#include "mail/settings_sections/settings_account_row.h"
#include "mail/settings_sections/settings_account_rows.h"
#include "mail/settings_sections/settings_m365_mail_card.h"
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

QString emailText(const AppState &state, const char *key, const AppTranslations::Args &args = {})
{
    return AppTranslations::t(QString::fromLatin1(key), state.settings().isGerman(), args);
}

} // namespace

SettingsEmailSection::SettingsEmailSection(AppState &state, Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _prompter(prompter)
    , _intro(new IntegrationIntroCard(Icon::Mail, "emailSyncAll"))
    , _m365(integration_parts::textButton("emailConnectM365"))
    , _imap(integration_parts::textButton("emailAddImap"))
    , _m365Card(new SettingsM365MailCard(state))
    , _accounts(new IntegrationSourcesCard(Icon::Mail, "emailCount", {_m365, _imap}, _m365Card))
{
    setObjectName(QStringLiteral("settingsEmailSection"));
    // Copied into the handlers and the row functions, so the AppState has to outlive this section.
    AppState *at = &state;
    connect(syncAllButton(), &QPushButton::clicked, this, [at] { at->mail().syncAllEmails(); });
    connect(_m365, &QPushButton::clicked, this, [at] { at->connections().startM365Auth(); });
    // An empty optional stands for a new mailbox; the edit button of a row passes an account
    // instead.
    connect(_imap, &QPushButton::clicked, this,
            [this, at] { _handleOpenEmailModal(this, *at, std::nullopt); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_intro);
    column->addSpacing(18);
    column->addWidget(_accounts);
    column->addStretch(1);

    // Listens to the Mail aspect besides the account ones, since the mailboxes, their sync status
    // and the busy mark are read from the mail part of the state.
    StateStore::subscribe(_state.accounts(), this, state_aspects::accounts | StateAspect::Mail,
                          [this] { _refresh(); });
    // Rows are forgotten before the refresh, not after it, because _refresh() is where startRows()
    // decides whether to add them again.
    StateStore::subscribe(_state.settings(), this, state_aspects::look, [this] {
        _accounts->forgetRows();
        _refresh();
    });
    _refresh();
}

QPushButton *SettingsEmailSection::syncAllButton() const
{
    return _intro->syncAllButton();
}

QLabel *SettingsEmailSection::countLabel() const
{
    return _accounts->countLabel();
}

QWidget *SettingsEmailSection::emptyState() const
{
    return _accounts->emptyState();
}

// Window and storage target are given the same account. They must stay in step, or an edit could
// be saved as something other than what the window shows.
FloatingWindowFrame *
SettingsEmailSection::_handleOpenEmailModal(QWidget *context, AppState &state,
                                            std::optional<EmailAccount> account)
{
    return EmailAccountModal::open(context, state, account,
                                   EmailAccountModal::storeIn(state.accounts(), account));
}

void SettingsEmailSection::_refresh()
{
    const AccountsStore &accounts = _state.accounts();
    const KitLook look = state_look::lookOf(_state);
    const QColor accent = integration_parts::sectionAccent(look);
    // The mailboxes and the M365 connection together decide the count and which of the buttons and
    // the empty text are shown.
    const EmailSectionFacts facts = settings_account_rows::emailSection(
        accounts.mail().allEmailAccounts(), accounts.connections().m365Connection());

    _intro->setTexts(look, emailText(_state, "settings_email_email_integration"),
                     emailText(_state, "settings_email_connect_mailboxes_google_imap"),
                     emailText(_state, "settings_email_passwords_tokens_secured_aes"));
    // One flag gives the button both its text and its busy look, so the two cannot disagree.
    const bool busy = accounts.mail().isSyncingEmails();
    QPushButton *syncAll = syncAllButton();
    syncAll->setVisible(facts.showSyncAll);
    integration_parts::styleTextButton(
        syncAll, look,
        emailText(_state, busy ? "settings_calendars_syncing" : "settings_email_sync_all"),
        Icon::Sync, accent, false, busy);

    _accounts->setHeader(
        look, accent,
        emailText(_state, "settings_email_connected_email_accounts", {{"count", facts.count}}));
    _m365->setVisible(facts.showM365Connect);
    integration_parts::styleTextButton(_m365, look,
                                       emailText(_state, "settings_email_m365_connect"), Icon::Sync,
                                       QColor::fromRgba(settings_account_rows::m365Colour), true);
    integration_parts::styleTextButton(
        _imap, look, emailText(_state, "settings_email_imap_account"), Icon::Add, accent, true);

    _accounts->setEmpty(look, facts.showEmpty,
                        emailText(_state, "settings_email_email_account_connected_yet"),
                        emailText(_state, "settings_email_click_add_account_connect"));

    // One key for each mailbox, in list order. There is a single source here, so the id needs no
    // prefix; a mailbox without an id is named by its position, the first one as #0.
    QStringList keys;
    const QList<EmailAccount> &mailboxes = accounts.mail().allEmailAccounts();
    for (qsizetype i = 0; i < mailboxes.size(); ++i)
        keys.append(mailboxes.at(i).id.value_or(QStringLiteral("#") + QString::number(i)));
    // Keys and mailboxes have the same length and order, so the position of a key is also the
    // position of its mailbox. When startRows() says no, the standing rows stay and are just
    // filled again.
    if (_accounts->startRows(keys)) {
        for (qsizetype i = 0; i < keys.size(); ++i)
            _addEmailRow(i);
    }
    // Also needed right after rows were added, as _addEmailRow() creates them without fields,
    // tooltips or colours.
    _accounts->refreshRows();
}

// Builds the row for the mailbox at this position, which must exist in the list at the time of the
// call. Later lookups go through held(), which copes with a list that has become shorter.
void SettingsEmailSection::_addEmailRow(qsizetype index)
{
    AppState *at = &_state;
    const EmailAccount account = _state.mail().allEmailAccounts().at(index);
    const QString id = account.id.value_or(QString());
    auto *sync = new IntegrationIconButton(Icon::Sync, "emailSync");
    auto *edit = new IntegrationIconButton(Icon::Edit, "emailEdit");
    auto *remove = new IntegrationIconButton(Icon::Delete, "emailRemove");
    // Each press acts on the account as the state holds it then.
    auto held = [at, index] {
        const QList<EmailAccount> &all = at->mail().allEmailAccounts();
        // With one mailbox left, index 1 gives an empty result, and the three handlers below then
        // do nothing. The account is returned as a copy, so a later change of the list does not
        // reach it.
        return index < all.size() ? std::optional<EmailAccount>(all.at(index)) : std::nullopt;
    };
    connect(sync, &QAbstractButton::clicked, this, [at, held] {
        if (const std::optional<EmailAccount> account = held())
            at->mail().syncEmailAccount(*account);
    });
    connect(edit, &QAbstractButton::clicked, this, [this, at, held] {
        if (const std::optional<EmailAccount> account = held())
            _handleOpenEmailModal(this, *at, account);
    });
    connect(remove, &QAbstractButton::clicked, this, [this, held] {
        if (const std::optional<EmailAccount> account = held())
            confirmRemoveEmail(*account);
    });
    // The chips belong to an account id, so a mailbox without one gets no footer.
    QWidget *footer =
        id.isEmpty() ? nullptr
                     : new AccountWorkspaceChips(_state, QStringLiteral("email"), id, std::nullopt);
    auto *actions = new QWidget;
    auto *line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    for (QWidget *button : {static_cast<QWidget *>(sync), static_cast<QWidget *>(edit),
                            static_cast<QWidget *>(remove)})
        line->addWidget(button);
    auto *row = new SettingsAccountRow(footer, actions);
    row->setObjectName(QStringLiteral("emailAccountRow"));
    // Holds plain pointers to the row and its buttons and is therefore valid only while the row
    // lives. Look and language are read on each run, so they are current even if they changed
    // after the row was built.
    _accounts->addRow(row, [at, row, sync, edit, remove, held] {
        const std::optional<EmailAccount> account = held();
        // A row can outlast its mailbox for a moment; it then keeps the values it last showed.
        if (!account)
            return;
        const KitLook look = state_look::lookOf(*at);
        row->setFields(settings_account_rows::emailRow(*account, look.german), look);
        sync->setLookAndColour(look, integration_parts::sectionAccent(look));
        sync->setToolTip(emailText(*at, "settings_email_sync_mailbox"));
        sync->setBusy(account->syncStatus == QLatin1String("syncing"));
        edit->setLookAndColour(look, look.secondaryText());
        edit->setToolTip(emailText(*at, "detail_comments_edit"));
        remove->setLookAndColour(look, look.danger);
        remove->setToolTip(emailText(*at, "settings_calendars_delete"));
    });
}

// Entries of the card that are of another widget type are skipped, so the result holds just the
// account rows, in card order.
QList<SettingsAccountRow *> SettingsEmailSection::rows() const
{
    QList<SettingsAccountRow *> list;
    for (QWidget *widget : _accounts->rowWidgets()) {
        if (auto *row = qobject_cast<SettingsAccountRow *>(widget))
            list.append(row);
    }
    return list;
}

// Takes the account by value because the coroutine outlives the click handler, whose own copy is
// gone while the question is still open.
QCoro::Task<> SettingsEmailSection::confirmRemoveEmail(EmailAccount account)
{
    // Becomes null when the section is destroyed, which can happen while the question waits for
    // its answer.
    const QPointer<SettingsEmailSection> self(this);
    const KitLook look = state_look::lookOf(_state);
    ConfirmRequest request;
    request.icon = Icon::Delete;
    request.iconColor = look.danger;
    request.title = emailText(_state, "settings_email_disconnect_email_account");
    request.text =
        emailText(_state, "settings_email_disconnect_email_account_2", {{"name", account.name}});
    request.declineLabel = emailText(_state, "cancel");
    request.confirmLabel = emailText(_state, "settings_calendars_delete");
    request.confirmColor = look.danger;
    // Fetched before the wait, as _state belongs to the section and must not be read once that is
    // gone.
    AppState *state = &_state;
    const ConfirmAnswer answer = co_await _prompter.confirm(this, request);
    // self is tested before anything else after the wait. A declined question and a closed section
    // both end here, with the mailbox kept.
    if (!self || answer != ConfirmAnswer::Confirmed)
        co_return;
    const QString id = account.id.value_or(QString());
    // The state deletes by id, so an account that has none stops here and nothing is deleted.
    if (id.isEmpty())
        co_return;
    co_await state->mail().deleteEmailAccount(id);
}
