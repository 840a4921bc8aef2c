/*
 * Fills the e-mail page from the accounts store and passes its clicks on to it. Mailboxes become
 * rows, while Microsoft 365 has a fixed card that is handed to the sources card once, so it is
 * counted in the header but isn't among the rows. refresh() renews texts and switches each time
 * and builds rows when the sources card asks for them. Each row looks its mailbox up by its place
 * in the store's list when it is refreshed or pressed.
 */
#include "settings_window/mail/settings_email_section.h"

#include "accounts/accounts_store.h"
#include "app_translations.h"
#include "look/kit_look_provider.h"
#include "mail/accounts/email_account_modal.h"
#include "mail/pieces/integration_pieces.h"
#include "mail/visibility/account_workspace_chips.h"
#include "messages/state_messages.h"
#include "prompts/prompter.h"
#include "settings_window/mail/settings_account_row.h"
#include "settings_window/mail/settings_account_rows.h"
#include "settings_window/mail/settings_m365_mail_card.h"
#include "settings_window/mail/stored_account_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SettingsEmailSection::SettingsEmailSection(const AccountSectionStores &stores, Prompter &prompter,
                                           QWidget *parent)
    : AccountSourcesSection(stores, prompter, new IntegrationIntroCard(Icon::Mail, "emailSyncAll"),
                            nullptr, parent)
    , _m365(integration_pieces::textButton("emailConnectM365"))
    , _imap(integration_pieces::textButton("emailAddImap"))
    , _m365Card(new SettingsM365MailCard(stores.accounts, stores.workspaces))
{
    // Made in the body, as it is a member of the base class and needs the two buttons and the
    // Microsoft 365 card to exist.
    _sources = new IntegrationSourcesCard(Icon::Mail, "emailCount", {_m365, _imap}, _m365Card);
    setObjectName(QStringLiteral("settingsEmailSection"));
    AccountsStore *at = &stores.accounts;
    StateMessages *shown = &stores.messages;
    connect(syncAllButton(), &QPushButton::clicked, this, [at] { at->mail().syncAllEmails(); });
    connect(_m365, &QPushButton::clicked, this, [at] { at->connections().startM365Auth(); });
    connect(_imap, &QPushButton::clicked, this,
            [this, at, shown] { _handleOpenEmailModal(this, *at, *shown, std::nullopt); });
    // Listens to mail changes besides those of the accounts, since the mailboxes and their sync
    // state are read from the mail part of the store. It comes last because refresh() uses the
    // widgets made above.
    start(nullptr, state_aspects::accounts | StateAspect::Mail);
}

FloatingWindowFrame *
SettingsEmailSection::_handleOpenEmailModal(QWidget *context, AccountsStore &accounts,
                                            StateMessages &messages,
                                            std::optional<EmailAccount> account)
{
    // Form and storing function get the same account; without one, both work on a new mailbox.
    return EmailAccountModal::open(context, accounts, messages, account,
                                   EmailAccountModal::storeIn(accounts, account));
}

void SettingsEmailSection::refresh()
{
    const AccountsStore &accounts = _stores.accounts;
    const KitLook look = kit_look::current();
    const QColor accent = integration_pieces::sectionAccent(look);
    // The count covers more than the rows: one mailbox and a Microsoft 365 connection give a
    // header of 2 above a single row.
    const EmailSectionFacts facts = settings_account_rows::emailSection(
        accounts.mail().allEmailAccounts(), accounts.connections().m365Connection());

    _intro->setTexts(look, text("settings_email_email_integration"),
                     text("settings_email_connect_mailboxes_google_imap"),
                     text("settings_email_passwords_tokens_secured_aes"));
    showSyncAll(look, accent, facts.showSyncAll, accounts.mail().isSyncingEmails(),
                "settings_email_sync_all");

    _sources->setHeader(look, accent,
                        text("settings_email_connected_email_accounts", {{"count", facts.count}}));
    _m365->setVisible(facts.showM365Connect);
    integration_pieces::styleTextButton(_m365, look, text("settings_email_m365_connect"),
                                        Icon::Sync,
                                        QColor::fromRgba(settings_account_rows::m365Colour), true);
    integration_pieces::styleTextButton(_imap, look, text("settings_email_imap_account"), Icon::Add,
                                        accent, true);

    _sources->setEmpty(look, facts.showEmpty, text("settings_email_email_account_connected_yet"),
                       text("settings_email_click_add_account_connect"));

    // Ids need no prefix here, as mailboxes are the one kind of row. A mailbox without an id takes
    // its place instead, so the second one becomes "#1". Connecting Microsoft 365 leaves the keys
    // as they are.
    QStringList keys;
    const QList<EmailAccount> &mailboxes = accounts.mail().allEmailAccounts();
    for (qsizetype i = 0; i < mailboxes.size(); ++i)
        keys.append(mailboxes.at(i).id.value_or(QStringLiteral("#") + QString::number(i)));
    if (_sources->startRows(keys)) {
        // There is one key per mailbox, so the index of a key is also the place of its mailbox in
        // the store's list.
        for (qsizetype i = 0; i < keys.size(); ++i)
            _addEmailRow(i);
    }
    // Also runs when no row was built, so that rows that stay show the new state.
    _sources->refreshRows();
}

// The index must be valid when the row is built; later the functions below check it again at each
// use.
void SettingsEmailSection::_addEmailRow(qsizetype index)
{
    AccountsStore *at = &_stores.accounts;
    StateMessages *shown = &_stores.messages;
    const QString id = _stores.accounts.mail().allEmailAccounts().at(index).id.value_or(QString());
    // Each press acts on the account as the state holds it then.
    auto held = [at, index] {
        // Past the end of a list that has become shorter there is no account, and sync and edit
        // then do nothing. The copy keeps the account usable while the list changes.
        const QList<EmailAccount> &all = at->mail().allEmailAccounts();
        return index < all.size() ? std::optional<EmailAccount>(all.at(index)) : std::nullopt;
    };
    StoredAccountRowInputs calls;
    calls.held = [held](const KitLook &look) -> std::optional<StoredAccountRowInputs::Held> {
        const std::optional<EmailAccount> account = held();
        if (!account)
            return std::nullopt;
        // Filled by position: the row's fields, the name, the id, and whether this mailbox is
        // syncing.
        return StoredAccountRowInputs::Held{
            settings_account_rows::emailRow(*account, look.translator()), account->name,
            account->id.value_or(QString()), account->syncStatus == QLatin1String("syncing")};
    };
    calls.sync = [at, held] {
        if (const std::optional<EmailAccount> account = held())
            at->mail().syncEmailAccount(*account);
    };
    calls.edit = [this, at, shown, held] {
        if (const std::optional<EmailAccount> account = held())
            _handleOpenEmailModal(this, *at, *shown, account);
    };
    // Goes by id, because after the question the row's place in the list could belong to another
    // mailbox.
    calls.remove = [at](QString id) { return at->mail().deleteEmailAccount(id); };
    // The workspace chips need an id to refer to, so a mailbox without one has no footer.
    // Mailboxes have no availability switch, so the chips are the whole footer.
    QWidget *footer = id.isEmpty()
                          ? nullptr
                          : new AccountWorkspaceChips(_stores.accounts, _stores.workspaces,
                                                      QStringLiteral("email"), id, std::nullopt);
    // Shared by the mailbox rows and static, so it stays valid after this call.
    static const StoredAccountKind mailbox{
        .rowName = "emailAccountRow",
        .syncName = "emailSync",
        .editName = "emailEdit",
        .removeName = "emailRemove",
        .syncTipKey = "settings_email_sync_mailbox",
        .removeTitleKey = "settings_email_disconnect_email_account",
        .removeTextKey = "settings_email_disconnect_email_account_2"};
    stored_account_rows::add(_sources, this, _prompter, mailbox, footer, std::move(calls));
}

// Gives the mailboxes in the order shown. The Microsoft 365 card isn't part of the list, even when
// it is counted in the header.
QList<SettingsAccountRow *> SettingsEmailSection::rows() const
{
    QList<SettingsAccountRow *> list;
    for (QWidget *widget : _sources->rowWidgets()) {
        if (auto *row = qobject_cast<SettingsAccountRow *>(widget))
            list.append(row);
    }
    return list;
}
