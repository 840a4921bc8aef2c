#include "mail/accounts/email_account_modal.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "framing/floating_window_frame.h"
#include "mail/accounts/email_account_form.h"
#include "settings/settings_store.h"
#include "theme/color_utils.h"
#include "theme/theme_notifier.h"

#include <QPointer>

namespace {

constexpr int emailModalHeaderHeight = 64;

QCoro::Task<Result<void>> emailModalStore(AccountsStore *accounts,
                                          std::optional<EmailAccount> edited, EmailAccount value,
                                          QString password)
{
    if (!edited) {
        const Result<void> added = co_await accounts->mail().addEmailAccount(
            value.accountType, value.color, value.emailAddress, value.name, password,
            value.serverHost, value.serverPort, value.useSsl, value.username);
        co_return added;
    }
    // An empty password keeps the stored secret.
    const std::optional<QString> newPassword =
        password.isEmpty() ? std::nullopt : std::optional<QString>(password);
    const EmailAccountOptions options{.useSsl = value.useSsl, .isActive = edited->isActive};
    const Result<void> updated = co_await accounts->mail().updateEmailAccount(
        edited->id.value_or(QString()), value.accountType, value.color, value.emailAddress,
        value.name, newPassword, value.serverHost, value.serverPort, value.username, options);
    co_return updated;
}

} // namespace

EmailAccountModal::EmailAccountModal(AppState &state, std::optional<EmailAccount> account,
                                     EmailAccountFormCalls calls, std::function<void()> onClose,
                                     QWidget *parent)
    : AccountModalShell(state, Icon::Mail, emailModalHeaderHeight, std::move(onClose), parent)
    , _account(account)
{
    setObjectName(QStringLiteral("emailAccountModal"));
    auto *controller = new EmailAccountFormController(account, std::move(calls));
    _form = new EmailAccountForm(state, controller, [this] { closeModal(); });
    setForm(_form, cardWidth);
    connect(controller, &EmailAccountFormController::saved, this, [this] { closeModal(); });
    connect(controller, &EmailAccountFormController::changed, this, [this] { refit(); });
    StateStore::subscribe(_state.settings(), this, StateAspect::Language, [this] { _refresh(); });
    connect(&_state.settings().themeNotifier(), &ThemeNotifier::valueChanged, this,
            &EmailAccountModal::_refresh);
    _refresh();
}

FloatingWindowFrame *EmailAccountModal::makeFrame()
{
    FloatingWindowFrame::Options options;
    options.width = {cardWidth, 0, widthThreshold, 0};
    options.height = {fallbackHeight, 0, heightThreshold, fallbackHeight};
    options.heightFollowsContent = true;
    return new FloatingWindowFrame(options);
}

FloatingWindowFrame *EmailAccountModal::open(QWidget *anchor, AppState &state,
                                             std::optional<EmailAccount> account,
                                             EmailAccountFormCalls::Save onSave,
                                             std::function<void()> onClose)
{
    FloatingWindowFrame *frame = makeFrame();
    const QPointer<FloatingWindowFrame> shown(frame);
    auto *modal = new EmailAccountModal(state, std::move(account),
                                        callsOver(state, std::move(onSave)), [shown] {
                                            if (shown)
                                                shown->closeWindow();
                                        });
    return openIn(anchor, frame, modal, std::move(onClose));
}

EmailAccountFormCalls EmailAccountModal::callsOver(AppState &state,
                                                   EmailAccountFormCalls::Save onSave)
{
    AppState *at = &state;
    EmailAccountFormCalls calls;
    calls.testConnection = [at](QString accountType, QString host, int port, bool useSsl,
                                QString username, QString password) {
        return at->mail().testEmailConnection(accountType, host, port, useSsl, username, password);
    };
    calls.save = std::move(onSave);
    calls.showSnack = [at](const QString &key) {
        at->messages().show(at->settings().tr(key), SnackTone::Neutral);
    };
    return calls;
}

EmailAccountFormCalls::Save EmailAccountModal::storeIn(AccountsStore &accounts,
                                                       std::optional<EmailAccount> edited)
{
    AccountsStore *store = &accounts;
    return [store, edited](EmailAccount value, QString password) {
        return emailModalStore(store, edited, std::move(value), std::move(password));
    };
}

QColor EmailAccountModal::iconColour() const
{
    return QColor::fromRgba(_account ? color_utils::hexToAccentColor(_account->color)
                                     : color_utils::defaultAccentColor);
}

void EmailAccountModal::_refresh()
{
    setHeader(iconColour(), _state.settings().tr(_form->controller().titleKey()));
}
