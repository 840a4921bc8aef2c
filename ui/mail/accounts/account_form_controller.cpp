#include "mail/accounts/account_form_controller.h"

#include <QPointer>

AccountFormController::AccountFormController(QString colour, QObject *parent)
    : QObject(parent)
    , _colour(std::move(colour))
{}

void AccountFormController::setName(const QString &text)
{
    _edit(_name, text);
}

void AccountFormController::setPassword(const QString &text)
{
    _edit(_password, text);
}

void AccountFormController::chooseColour(const QString &colour)
{
    _edit(_colour, colour);
}

void AccountFormController::togglePasswordHidden()
{
    _passwordHidden = !_passwordHidden;
    emit changed();
}

void AccountFormController::_edit(QString &field, const QString &text)
{
    field = text;
    emit changed();
}

QCoro::Task<>
AccountFormController::_runTest(std::function<QCoro::Task<ConnectionTestResult>()> test)
{
    _beginTest();
    QPointer<AccountFormController> self(this);
    const ConnectionTestResult result = co_await test();
    if (self)
        _endTest(result);
}

QCoro::Task<> AccountFormController::_runSave(QString failureKey,
                                              std::function<QCoro::Task<Result<void>>()> store)
{
    _beginSave();
    QPointer<AccountFormController> self(this);
    Result<void> stored = BackendFailure::local(failureKey);
    if (store)
        stored = co_await store();
    if (self)
        _endSave(stored);
}

void AccountFormController::_beginTest()
{
    _testing = true;
    _outcome = {};
    emit changed();
}

void AccountFormController::_endTest(const ConnectionTestResult &result)
{
    _testing = false;
    _outcome = {result.message, result.detail, result.success, result.cause};
    emit changed();
}

void AccountFormController::_refuseTest(const QString &messageKey)
{
    _outcome = {messageKey, std::nullopt, false};
    emit changed();
}

void AccountFormController::_beginSave()
{
    _saving = true;
    // What the last test or save said belongs to the values before this save.
    _outcome = {};
    emit changed();
}

void AccountFormController::_endSave(const Result<void> &stored)
{
    _saving = false;
    if (!stored)
        _outcome = {stored.error().message, std::nullopt, false};
    emit changed();
    if (stored)
        emit saved();
}
