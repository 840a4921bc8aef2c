/*
 * Holds the values of an account form and runs its connection test and its save. The setters store
 * a value and emit changed, which tells the form to repaint. _runTest and _runSave raise a flag,
 * await the call they were given, and leave it to _endTest or _endSave to lower the flag and
 * record the result.
 */
#include "mail/accounts/account_form_controller.h"

#include "records/connected_account.h"

#include <QPointer>

AccountFormController::AccountFormController(QString colour, QString accountType,
                                             const ConnectedAccount *edited,
                                             std::function<void(const QString &key)> showSnack,
                                             QObject *parent)
    : QObject(parent)
    , _accountType(std::move(accountType))
    , _colour(std::move(colour))
    , _showSnack(std::move(showSnack))
{
    if (!edited)
        return;
    // The password is not filled in, which is why _refusal accepts an empty one while editing.
    _name = edited->name;
    _username = edited->username;
    _accountType = edited->accountType;
    _colour = edited->color;
}

void AccountFormController::setName(const QString &text)
{
    _name = text;
    emit changed();
}

void AccountFormController::setPassword(const QString &text)
{
    _password = text;
    emit changed();
}

void AccountFormController::chooseColour(const QString &colour)
{
    _colour = colour;
    emit changed();
}

void AccountFormController::togglePasswordHidden()
{
    _passwordHidden = !_passwordHidden;
    emit changed();
}

QCoro::Task<> AccountFormController::_runTest(TestCall send, QString missingKey)
{
    // Nothing suspends between this check and setting the flag, so a second click cannot slip in
    // between.
    if (_testing)
        co_return;
    if (!send) {
        _outcome = {missingKey, std::nullopt, false};
        emit changed();
        co_return;
    }
    _testing = true;
    _outcome = {};
    emit changed();
    // The form may close while the service answers.
    QPointer<AccountFormController> self(this);
    // `send` is a by-value parameter and lives in the coroutine's frame across the wait; `this`
    // does not, so the guard comes before any member is touched.
    const ConnectionTestResult result = co_await send();
    if (self)
        _endTest(result);
}

void AccountFormController::_endTest(const ConnectionTestResult &result)
{
    _testing = false;
    _outcome = {result.message, result.detail, result.success, result.cause};
    emit changed();
}

QString AccountFormController::_refusal(bool filled, const QString &password,
                                        const QString &fillKey, const QString &passwordKey) const
{
    // The first lack wins: a new account missing both its fields and its password gets `fillKey`.
    // An empty result lets the save go on.
    if (!filled)
        return fillKey;
    if (!isEditing() && password.isEmpty())
        return passwordKey;
    return QString();
}

QCoro::Task<> AccountFormController::_runSave(QString refusalKey, StoreCall store,
                                              QString failureKey)
{
    if (_saving)
        co_return;
    // A refused save leaves the flag and the result line as they were, so changed is not emitted.
    if (!refusalKey.isEmpty()) {
        if (_showSnack)
            _showSnack(refusalKey);
        co_return;
    }
    _saving = true;
    // What the last test or save said belongs to the values before this save.
    _outcome = {};
    emit changed();
    QPointer<AccountFormController> self(this);
    // Starts out as a failure, so that without a store call _endSave still runs and reports
    // `failureKey`.
    Result<void> stored = BackendFailure::local(failureKey);
    if (store)
        stored = co_await store();
    if (self)
        _endSave(stored);
}

void AccountFormController::_endSave(const Result<void> &stored)
{
    _saving = false;
    if (!stored)
        _outcome = {stored.error().message, std::nullopt, false};
    // The flag is lowered and changed goes out before saved, as a listener may close the window on
    // saved; no member is used after it.
    emit changed();
    if (stored)
        emit saved();
}
