/*
 * Runs one asynchronous step at a time and reports its end: success asks the dialog to close, a
 * failure leaves an error text and allows another try. The version edit supplies a step that
 * stores its text.
 */
#include "console/admin_confirm_step.h"

#include "console/admin_console_calls.h"
#include "console/admin_dashboard_controller.h"

#include <QPointer>

AdminConfirmStep::AdminConfirmStep(Step step, QObject *parent)
    : QObject(parent)
    , _step(std::move(step))
{}

QCoro::Task<> AdminConfirmStep::submit()
{
    if (_busy || !_step)
        co_return;
    QPointer<AdminConfirmStep> self(this);
    // The step outlives the dialog: closing it does not stop the step.
    const Step step = _step;
    _busy = true;
    _error.clear();
    emit changed();
    const Result<void> done = co_await step();
    if (!self)
        co_return;
    if (done) {
        // The busy flag stays set, so cancel() cannot send a second close request with false.
        emit closeRequested(true);
        co_return;
    }
    _busy = false;
    _error = AdminDashboardController::failureText(done.error());
    emit changed();
}

void AdminConfirmStep::cancel()
{
    if (!_busy)
        emit closeRequested(false);
}

AdminVersionEdit::AdminVersionEdit(const QString &currentVersion, AdminConsoleCalls &calls,
                                   QObject *parent)
    : AdminConfirmStep({}, parent)
    , _version(currentVersion.left(maxLength))
{
    AdminConsoleCalls *to = &calls;
    // Reads the version at the call, so a retry sends the latest text.
    _step = [this, to] { return to->setAppVersion(_version.trimmed()); };
}

void AdminVersionEdit::setVersion(const QString &version)
{
    _version = version.left(maxLength);
}
