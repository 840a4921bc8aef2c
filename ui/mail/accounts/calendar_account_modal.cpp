#include "mail/accounts/calendar_account_modal.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "framing/floating_window_frame.h"
#include "mail/accounts/calendar_account_form.h"
#include "settings/settings_store.h"
#include "theme/color_utils.h"
#include "theme/theme_notifier.h"

#include <QPointer>

namespace {

constexpr int calendarModalHeaderHeight = 72;

QCoro::Task<Result<void>> calendarModalStore(AccountsStore *accounts,
                                             std::optional<CalendarAccount> edited, QString name,
                                             QString serverUrl, QString username, QString password,
                                             QString accountType, QString colour)
{
    if (!edited) {
        const Result<void> added = co_await accounts->addCalendarAccount(
            accountType, colour, name, password, serverUrl, username);
        co_return added;
    }
    // An empty password keeps the stored secret.
    const std::optional<QString> newPassword =
        password.isEmpty() ? std::nullopt : std::optional<QString>(password);
    const QString id = edited->id.value_or(QString());
    const bool active = edited->isActive;
    const Result<void> updated = co_await accounts->updateCalendarAccount(
        accountType, colour, id, active, name, newPassword, serverUrl, username);
    co_return updated;
}

} // namespace

CalendarAccountModal::CalendarAccountModal(AppState &state, std::optional<CalendarAccount> account,
                                           CalendarAccountFormCalls calls,
                                           std::function<void()> onClose, QWidget *parent)
    : AccountModalShell(state, Icon::Calendar, calendarModalHeaderHeight, std::move(onClose),
                        parent)
    , _account(account)
{
    setObjectName(QStringLiteral("calendarAccountModal"));
    auto *controller = new CalendarAccountFormController(account, std::move(calls));
    _form = new CalendarAccountForm(state, controller, [this] { closeModal(); });
    setForm(_form, cardWidth);
    connect(controller, &CalendarAccountFormController::saved, this, [this] { closeModal(); });
    connect(controller, &CalendarAccountFormController::changed, this, [this] { refit(); });
    StateStore::subscribe(_state.settings(), this, StateAspect::Language, [this] { _refresh(); });
    connect(&_state.settings().themeNotifier(), &ThemeNotifier::valueChanged, this,
            &CalendarAccountModal::_refresh);
    _refresh();
}

FloatingWindowFrame *CalendarAccountModal::makeFrame()
{
    FloatingWindowFrame::Options options;
    options.width = {cardWidth, minimumWidth, widthThreshold, 0};
    options.height = {fallbackHeight, 0, heightThreshold, fallbackHeight};
    options.heightFollowsContent = true;
    return new FloatingWindowFrame(options);
}

FloatingWindowFrame *CalendarAccountModal::open(QWidget *anchor, AppState &state,
                                                std::optional<CalendarAccount> account,
                                                CalendarAccountFormCalls::Save onSave,
                                                std::function<void()> onClose)
{
    FloatingWindowFrame *frame = makeFrame();
    const QPointer<FloatingWindowFrame> shown(frame);
    auto *modal = new CalendarAccountModal(state, std::move(account),
                                           callsOver(state, std::move(onSave)), [shown] {
                                               if (shown)
                                                   shown->closeWindow();
                                           });
    return openIn(anchor, frame, modal, std::move(onClose));
}

CalendarAccountFormCalls CalendarAccountModal::callsOver(AppState &state,
                                                         CalendarAccountFormCalls::Save onSave)
{
    AppState *at = &state;
    CalendarAccountFormCalls calls;
    calls.testConnection = [at](QString serverUrl, QString username, QString password) {
        return at->accounts().testCalendarConnection(serverUrl, username, password);
    };
    calls.save = std::move(onSave);
    calls.showSnack = [at](const QString &key) {
        at->messages().show(at->settings().tr(key), SnackTone::Neutral);
    };
    return calls;
}

CalendarAccountFormCalls::Save CalendarAccountModal::storeIn(AccountsStore &accounts,
                                                             std::optional<CalendarAccount> edited)
{
    AccountsStore *store = &accounts;
    return [store, edited](QString name, QString serverUrl, QString username, QString password,
                           QString accountType, QString colour) {
        return calendarModalStore(store, edited, std::move(name), std::move(serverUrl),
                                  std::move(username), std::move(password), std::move(accountType),
                                  std::move(colour));
    };
}

QColor CalendarAccountModal::iconColour() const
{
    return QColor::fromRgba(_account ? color_utils::hexToColor(_account->color)
                                     : color_utils::defaultColor);
}

void CalendarAccountModal::_refresh()
{
    const SettingsStore &settings = _state.settings();
    setHeader(iconColour(), settings.tr(_form->controller().titleKey()),
              settings.tr(QStringLiteral("calendar_account_sync_caldav_calendar_daily")));
}
