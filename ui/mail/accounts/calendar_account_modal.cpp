/*
 * Puts the CalDAV account form into a floating card and links it to the accounts store. open()
 * bundles the outside calls with callsOver() and leaves building the card to openFor(); the
 * constructor then makes the controller first, the form over it, and hands both to the shell.
 * Saving goes through the function the caller passes in, and storeIn() builds one that adds or
 * updates an account. The calls hold bare pointers to the store, so it has to outlive them.
 */
#include "mail/accounts/calendar_account_modal.h"

#include "accounts/accounts_store.h"
#include "framing/floating_window_frame.h"
#include "mail/accounts/calendar_account_form.h"
#include "theme/color_utils.h"

namespace {

// A free coroutine with by-value parameters: its frame owns the texts and the account across each
// suspension. A lambda that suspended itself would lose its captures once the lambda object was
// gone.
QCoro::Task<Result<void>> calendarModalStore(AccountsStore *accounts,
                                             std::optional<CalendarAccount> edited, QString name,
                                             QString serverUrl, QString username, QString password,
                                             QString accountType, QString colour)
{
    if (!edited) {
        // The store takes type and colour first, while the form's save passes them last. The texts
        // are all QString, so the compiler would not notice two of them swapped.
        const Result<void> added = co_await accounts->addCalendarAccount(
            accountType, colour, name, password, serverUrl, username);
        co_return added;
    }
    // An empty password keeps the stored secret.
    const std::optional<QString> newPassword =
        password.isEmpty() ? std::nullopt : std::optional<QString>(password);
    const QString id = edited->id.value_or(QString());
    // The six texts of the save carry no active flag, so it comes from the account being edited.
    const bool active = edited->isActive;
    const Result<void> updated = co_await accounts->updateCalendarAccount(
        accountType, colour, id, active, name, newPassword, serverUrl, username);
    co_return updated;
}

} // namespace

const AccountModalKind &CalendarAccountModal::kind()
{
    // Built on the first call and kept, so the returned reference stays valid for the constructor
    // and for makeFrame().
    static const AccountModalKind described{.objectName = "calendarAccountModal",
                                            .icon = Icon::Calendar,
                                            .headerHeight = 72,
                                            .cardWidth = 540,
                                            .minimumWidth = 380,
                                            .fallbackHeight = 640,
                                            .subtitleKey =
                                                "calendar_account_sync_caldav_calendar_daily"};
    return described;
}

CalendarAccountModal::CalendarAccountModal(std::optional<CalendarAccount> account,
                                           CalendarAccountFormCalls calls,
                                           std::function<void()> onClose, QWidget *parent)
    : AccountModalShell(kind(), std::move(onClose), parent)
{
    // The account is copied, not moved, because iconColour() still reads it two lines down.
    auto *controller = new CalendarAccountFormController(account, std::move(calls));
    _form = new CalendarAccountForm(controller, [this] { closeModal(); });
    setForm(_form, *controller, iconColour(account));
}

FloatingWindowFrame *CalendarAccountModal::open(QWidget *anchor, AccountsStore &accounts,
                                                StateMessages &messages,
                                                std::optional<CalendarAccount> account,
                                                CalendarAccountFormCalls::Save onSave,
                                                std::function<void()> onClose)
{
    return openFor<CalendarAccountModal>(anchor, std::move(account),
                                         callsOver(accounts, messages, std::move(onSave)),
                                         std::move(onClose));
}

CalendarAccountFormCalls CalendarAccountModal::callsOver(AccountsStore &accounts,
                                                         StateMessages &messages,
                                                         CalendarAccountFormCalls::Save onSave)
{
    AccountsStore *store = &accounts;
    CalendarAccountFormCalls calls;
    calls.testConnection = [store](QString serverUrl, QString username, QString password) {
        return store->testCalendarConnection(serverUrl, username, password);
    };
    calls.save = std::move(onSave);
    calls.showSnack = snackOver(messages);
    return calls;
}

CalendarAccountFormCalls::Save CalendarAccountModal::storeIn(AccountsStore &accounts,
                                                             std::optional<CalendarAccount> edited)
{
    AccountsStore *store = &accounts;
    // This lambda does not suspend; it starts the coroutine above, which gets its own copy of the
    // edited account. The captured copy stays intact, so the same function can serve a second
    // attempt after a failure.
    return [store, edited](QString name, QString serverUrl, QString username, QString password,
                           QString accountType, QString colour) {
        return calendarModalStore(store, edited, std::move(name), std::move(serverUrl),
                                  std::move(username), std::move(password), std::move(accountType),
                                  std::move(colour));
    };
}

QColor CalendarAccountModal::iconColour(const std::optional<CalendarAccount> &account)
{
    // fromRgba() keeps the alpha byte, which QColor's constructor from a QRgb ignores.
    return QColor::fromRgba(account ? color_utils::hexToColor(account->color)
                                    : color_utils::defaultColor);
}
