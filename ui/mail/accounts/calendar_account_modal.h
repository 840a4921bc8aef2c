#pragma once

#include "mail/accounts/account_modal_shell.h"
#include "mail/accounts/calendar_account_form_controller.h"

#include <functional>
#include <optional>

class AccountsStore;
class CalendarAccountForm;
class StateMessages;

// The floating card that holds the CalDAV account form, under a header with a calendar icon in
// the account's stored colour, the title and a subtitle.
class CalendarAccountModal : public AccountModalShell
{
    Q_OBJECT

public:
    static const AccountModalKind &kind();

    CalendarAccountModal(std::optional<CalendarAccount> account, CalendarAccountFormCalls calls,
                         std::function<void()> onClose, QWidget *parent = nullptr);

    // Opens the modal in the anchor's window; `onSave` stores, `onClose` runs however it closes.
    static FloatingWindowFrame *open(QWidget *anchor, AccountsStore &accounts,
                                     StateMessages &messages,
                                     std::optional<CalendarAccount> account,
                                     CalendarAccountFormCalls::Save onSave,
                                     std::function<void()> onClose = {});
    static FloatingWindowFrame *makeFrame() { return AccountModalShell::makeFrame(kind()); }
    // The form's calls over the stores: its connection test and its snack bars.
    static CalendarAccountFormCalls callsOver(AccountsStore &accounts, StateMessages &messages,
                                              CalendarAccountFormCalls::Save onSave);
    // What the settings store: a new account, or the edited one (active as it was) with a new
    // password only when one was typed.
    static CalendarAccountFormCalls::Save storeIn(AccountsStore &accounts,
                                                  std::optional<CalendarAccount> edited);

    CalendarAccountForm *form() const { return _form; }
    // The stored colour (#0284C7 for a new account or an unreadable one).
    static QColor iconColour(const std::optional<CalendarAccount> &account);

private:
    CalendarAccountForm *_form;
};
