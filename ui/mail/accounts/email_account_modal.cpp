/*
 * Puts the mail account form into a floating card and connects it to the accounts store. open
 * bundles the form's calls with callsOver and passes them to the constructor, which makes the
 * controller, the form over it and the header colour. Saving goes through the Save that the caller
 * hands in; storeIn makes one that adds an account or updates the edited one. These calls hold the
 * store by plain pointer, so it must outlive them.
 */
#include "mail/accounts/email_account_modal.h"

#include "accounts/accounts_store.h"
#include "framing/floating_window_frame.h"
#include "mail/accounts/email_account_form.h"
#include "theme/color_utils.h"

namespace {

// Takes its arguments by value because they then live in the coroutine's frame and stay valid
// across co_await. The store is the exception: it is a pointer and must outlive the call.
QCoro::Task<Result<void>> emailModalStore(AccountsStore *accounts,
                                          std::optional<EmailAccount> edited, EmailAccount value,
                                          QString password)
{
    // Without an edited account this is a new one, and the password is passed on as typed, even
    // when empty.
    if (!edited) {
        const Result<void> added = co_await accounts->mail().addEmailAccount(
            value.accountType, value.color, value.emailAddress, value.name, password,
            value.serverHost, value.serverPort, value.useSsl, value.username);
        co_return added;
    }
    // An empty password keeps the stored secret.
    const std::optional<QString> newPassword =
        password.isEmpty() ? std::nullopt : std::optional<QString>(password);
    // isActive comes from the edited account, not from the submitted value, so saving the form
    // cannot change it.
    const EmailAccountOptions options{.useSsl = value.useSsl, .isActive = edited->isActive};
    // The id is also the edited account's. One without an id is passed as an empty string, and the
    // store's result decides what the form is told.
    const Result<void> updated = co_await accounts->mail().updateEmailAccount(
        edited->id.value_or(QString()), value.accountType, value.color, value.emailAddress,
        value.name, newPassword, value.serverHost, value.serverPort, value.username, options);
    co_return updated;
}

} // namespace

const AccountModalKind &EmailAccountModal::kind()
{
    // Built on the first call and kept until the program ends, so the reference stays valid. Being
    // static, it can be handed to the base constructor before this object exists.
    static const AccountModalKind described{.objectName = "emailAccountModal",
                                            .icon = Icon::Mail,
                                            .headerHeight = 64,
                                            .cardWidth = 560,
                                            .minimumWidth = 0,
                                            .fallbackHeight = 680,
                                            .subtitleKey = nullptr};
    return described;
}

EmailAccountModal::EmailAccountModal(std::optional<EmailAccount> account,
                                     EmailAccountFormCalls calls, std::function<void()> onClose,
                                     QWidget *parent)
    : AccountModalShell(kind(), std::move(onClose), parent)
{
    // The account is copied here, not moved, because iconColour reads it again below.
    auto *controller = new EmailAccountFormController(account, std::move(calls));
    _form = new EmailAccountForm(controller, [this] { closeModal(); });
    setForm(_form, *controller, iconColour(account));
}

FloatingWindowFrame *EmailAccountModal::open(QWidget *anchor, AccountsStore &accounts,
                                             StateMessages &messages,
                                             std::optional<EmailAccount> account,
                                             EmailAccountFormCalls::Save onSave,
                                             std::function<void()> onClose)
{
    return openFor<EmailAccountModal>(anchor, std::move(account),
                                      callsOver(accounts, messages, std::move(onSave)),
                                      std::move(onClose));
}

EmailAccountFormCalls EmailAccountModal::callsOver(AccountsStore &accounts, StateMessages &messages,
                                                   EmailAccountFormCalls::Save onSave)
{
    AccountsStore *store = &accounts;
    EmailAccountFormCalls calls;
    calls.testConnection = [store](QString accountType, QString host, int port, bool useSsl,
                                   QString username, QString password) {
        return store->mail().testEmailConnection(accountType, host, port, useSsl, username,
                                                 password);
    };
    calls.save = std::move(onSave);
    calls.showSnack = snackOver(messages);
    return calls;
}

EmailAccountFormCalls::Save EmailAccountModal::storeIn(AccountsStore &accounts,
                                                       std::optional<EmailAccount> edited)
{
    AccountsStore *store = &accounts;
    // Not a coroutine itself: it copies the captures into emailModalStore's frame and returns the
    // task, so this function object may go away while the store still works. `edited` is copied on
    // each call, so a save can be repeated after a failure.
    return [store, edited](EmailAccount value, QString password) {
        return emailModalStore(store, edited, std::move(value), std::move(password));
    };
}

QColor EmailAccountModal::iconColour(const std::optional<EmailAccount> &account)
{
    // A new account has no stored colour yet and gets the default accent.
    return QColor::fromRgba(account ? color_utils::hexToAccentColor(account->color)
                                    : color_utils::defaultAccentColor);
}
