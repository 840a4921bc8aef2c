#pragma once

#include "mail/accounts/account_modal_shell.h"
#include "mail/accounts/email_account_form_controller.h"

#include <functional>
#include <optional>

class AccountsStore;
class EmailAccountForm;

// The floating card that holds the mail account form, under a header with a mail icon in the
// account's stored colour. It closes when the caller stored the account; a failed store keeps
// it open with every field.
class EmailAccountModal : public AccountModalShell
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 560;
    static constexpr int widthThreshold = 400;
    static constexpr int heightThreshold = 300;
    static constexpr int fallbackHeight = 680;

    EmailAccountModal(AppState &state, std::optional<EmailAccount> account,
                      EmailAccountFormCalls calls, std::function<void()> onClose,
                      QWidget *parent = nullptr);

    // Opens the modal in the anchor's window; `onSave` stores, `onClose` runs however it closes.
    static FloatingWindowFrame *open(QWidget *anchor, AppState &state,
                                     std::optional<EmailAccount> account,
                                     EmailAccountFormCalls::Save onSave,
                                     std::function<void()> onClose = {});
    // The frame's size rule for this card.
    static FloatingWindowFrame *makeFrame();
    // The form's calls over the state: its connection test and its snack bars.
    static EmailAccountFormCalls callsOver(AppState &state, EmailAccountFormCalls::Save onSave);
    // What the settings store: a new account, or the edited one with a new password only when
    // one was typed.
    static EmailAccountFormCalls::Save storeIn(AccountsStore &accounts,
                                               std::optional<EmailAccount> edited);

    EmailAccountForm *form() const { return _form; }
    // The stored colour, not the swatch being chosen.
    QColor iconColour() const;

private:
    void _refresh();

    std::optional<EmailAccount> _account;
    EmailAccountForm *_form;
};
