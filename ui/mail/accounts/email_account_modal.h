#pragma once

#include "mail/accounts/account_modal_shell.h"
#include "mail/accounts/email_account_form_controller.h"

#include <functional>
#include <optional>

class AccountsStore;
class EmailAccountForm;
class StateMessages;

// The floating card that holds the mail account form, under a header with a mail icon in the
// account's stored colour.
class EmailAccountModal : public AccountModalShell
{
    Q_OBJECT

public:
    static const AccountModalKind &kind();

    EmailAccountModal(std::optional<EmailAccount> account, EmailAccountFormCalls calls,
                      std::function<void()> onClose, QWidget *parent = nullptr);

    // Opens the modal in the anchor's window; `onSave` stores, `onClose` runs however it closes.
    static FloatingWindowFrame *open(QWidget *anchor, AccountsStore &accounts,
                                     StateMessages &messages, std::optional<EmailAccount> account,
                                     EmailAccountFormCalls::Save onSave,
                                     std::function<void()> onClose = {});
    static FloatingWindowFrame *makeFrame() { return AccountModalShell::makeFrame(kind()); }
    // The form's calls over the stores: its connection test and its snack bars.
    static EmailAccountFormCalls callsOver(AccountsStore &accounts, StateMessages &messages,
                                           EmailAccountFormCalls::Save onSave);
    // What the settings store: a new account, or the edited one with a new password only when
    // one was typed.
    static EmailAccountFormCalls::Save storeIn(AccountsStore &accounts,
                                               std::optional<EmailAccount> edited);

    EmailAccountForm *form() const { return _form; }
    // The stored colour, not the swatch being chosen.
    static QColor iconColour(const std::optional<EmailAccount> &account);

private:
    EmailAccountForm *_form;
};
