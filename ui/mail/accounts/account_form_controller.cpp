#include "mail/accounts/account_form_controller.h"

AccountFormController::AccountFormController(QString colour, QObject *parent)
    : QObject(parent)
    , _colour(std::move(colour))
{}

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
