#pragma once

#include "mail/accounts/account_modal_shell.h"
#include "mail/accounts/calendar_account_form_controller.h"

#include <functional>
#include <optional>

class AccountsStore;
class CalendarAccountForm;

// The floating card that holds the CalDAV account form, under a header with a calendar icon in
// the account's stored colour, the title and a subtitle. It closes when the caller stored the
// account; a failed store keeps it open with every input.
class CalendarAccountModal : public AccountModalShell
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 540;
    static constexpr int minimumWidth = 380;
    static constexpr int widthThreshold = 400;
    static constexpr int heightThreshold = 300;
    static constexpr int fallbackHeight = 640;

    CalendarAccountModal(AppState &state, std::optional<CalendarAccount> account,
                         CalendarAccountFormCalls calls, std::function<void()> onClose,
                         QWidget *parent = nullptr);

    // Opens the modal in the anchor's window; `onSave` stores, `onClose` runs however it closes.
    static FloatingWindowFrame *open(QWidget *anchor, AppState &state,
                                     std::optional<CalendarAccount> account,
                                     CalendarAccountFormCalls::Save onSave,
                                     std::function<void()> onClose = {});
    // The frame's size rule for this card.
    static FloatingWindowFrame *makeFrame();
    static CalendarAccountFormCalls callsOver(AppState &state,
                                              CalendarAccountFormCalls::Save onSave);
    // What the settings store: a new account, or the edited one (active as it was) with a new
    // password only when one was typed.
    static CalendarAccountFormCalls::Save storeIn(AccountsStore &accounts,
                                                  std::optional<CalendarAccount> edited);

    CalendarAccountForm *form() const { return _form; }
    // The stored colour (#0284C7 for a new account or an unreadable one).
    QColor iconColour() const;

private:
    void _refresh();

    std::optional<CalendarAccount> _account;
    CalendarAccountForm *_form;
};
