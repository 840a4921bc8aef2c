/*
 * Runs the deletion for the dialog and reports back through two signals: changed when the busy
 * flag or the error text moved, closeRequested when the dialog should go. confirm() sets the flag,
 * awaits the backend call and ends either in closeRequested(true) or in an error text. cancel() is
 * ignored while the flag is set.
 */
#include "settings_window/account/settings_account_delete_controller.h"

#include "app_translations.h"
#include "settings_window/account/settings_account_calls.h"

#include <QPointer>

SettingsAccountDeleteController::SettingsAccountDeleteController(SettingsAccountCalls &calls,
                                                                 const Translator &texts,
                                                                 QObject *parent)
    : QObject(parent)
    , _calls(calls)
    , _texts(texts)
{}

void SettingsAccountDeleteController::cancel()
{
    if (!_isDeleting)
        emit closeRequested(false);
}

QCoro::Task<> SettingsAccountDeleteController::confirm()
{
    if (_isDeleting)
        co_return;
    _isDeleting = true;
    _errorText.reset();
    emit changed();
    // The controller may be destroyed while the call is awaited, so members are touched afterwards
    // only if this pointer still holds.
    QPointer<SettingsAccountDeleteController> self(this);
    const Result<void> deleted = co_await _calls.deleteAccount();
    if (!self)
        co_return;
    _isDeleting = false;
    if (deleted) {
        emit changed();
        emit closeRequested(true);
        co_return;
    }
    QString error = deleted.error().readable();
    // Takes the prefix out wherever it occurs: "Exception: no network" is shown as "no network".
    error.remove(QStringLiteral("Exception: "));
    _errorText =
        _texts(QStringLiteral("settings_account_error_delete"), {{QStringLiteral("error"), error}});
    emit changed();
}
