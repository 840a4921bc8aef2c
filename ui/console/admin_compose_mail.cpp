/*
 * Keeps the state of one bulk mail and runs its send. The setters emit changed() only for a real
 * change, and send() checks the input, marks itself as sending, awaits the backend and ends in a
 * close request or an error text. A partial failure is final: it blocks another send, and a later
 * dismiss() then reports true because some mails went out.
 */
#include "console/admin_compose_mail.h"

#include "app_translations.h"
#include "console/admin_console_calls.h"
#include "console/admin_dashboard_controller.h"

#include <QPointer>
#include <QStringList>

AdminComposeMail::AdminComposeMail(QList<AdminUser> recipients, AdminConsoleCalls &calls,
                                   QObject *parent)
    : QObject(parent)
    , _recipients(std::move(recipients))
    , _calls(calls)
{}

QString AdminComposeMail::chipText(const AdminUser &user)
{
    return user.name.isEmpty() ? user.email : user.name;
}

QString AdminComposeMail::oneLineSubject(const QString &text)
{
    QString line = text;
    // The pair goes first, so a Windows line break becomes one blank and not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.left(maxSubjectLength);
}

void AdminComposeMail::setSubject(const QString &subject)
{
    const QString line = oneLineSubject(subject);
    if (_subject == line)
        return;
    _subject = line;
    emit changed();
}

void AdminComposeMail::setMessage(const QString &message)
{
    if (_message == message)
        return;
    _message = message;
    emit changed();
}

QString AdminComposeMail::dismissKey() const
{
    return _partialFailure ? QStringLiteral("admin_mail_close") : QStringLiteral("cancel");
}

QCoro::Task<> AdminComposeMail::send()
{
    if (!canSend())
        co_return;
    // Trimmed for this check and for the mail only; the stored texts keep their blanks, and a
    // subject of blanks counts as missing.
    const QString subject = oneLineSubject(_subject).trimmed();
    const QString message = _message.trimmed();
    if (subject.isEmpty() || message.isEmpty()) {
        _error = _texts(QStringLiteral("admin_mail_missing"));
        emit changed();
        co_return;
    }
    if (_recipients.size() > maxRecipients) {
        _error = _texts(QStringLiteral("admin_mail_too_many"),
                        {{QStringLiteral("count"), maxRecipients}});
        emit changed();
        co_return;
    }
    QStringList ids;
    for (const AdminUser &user : std::as_const(_recipients))
        ids.append(user.id);
    // This object may be deleted while the call runs, so the guard is checked before a member is
    // touched again.
    QPointer<AdminComposeMail> self(this);
    AdminConsoleCalls *calls = &_calls;
    const Translator texts = _texts;
    const qsizetype total = _recipients.size();
    _sending = true;
    _error.clear();
    emit changed();
    const Result<qint64> sent = co_await calls->sendEmail(message, subject, ids);
    if (!self)
        co_return;
    if (sent) {
        // The backend counts only what the mail server took; the rest waits in its queue and
        // leaves with its retries.
        if (self->_queued)
            *self->_queued = sent.value() < total;
        // The sending flag stays set on success, so neither a second send nor dismiss() gets
        // through while the dialog closes.
        emit self->closeRequested(true);
        co_return;
    }
    _sending = false;
    const QString text = AdminDashboardController::failureText(sent.error());
    // The failed count follows the prefix: "admin_mail_partial_failure:3" for 10 recipients fills
    // in failed = 3 and total = 10.
    if (text.startsWith(partialPrefix)) {
        _partialFailure = true;
        _error = texts(QStringLiteral("admin_mail_partial_failure"),
                       {{QStringLiteral("failed"), text.mid(partialPrefix.size())},
                        {QStringLiteral("total"), total}});
    } else {
        _error = text;
    }
    emit changed();
}

void AdminComposeMail::dismiss()
{
    if (!_sending)
        emit closeRequested(_partialFailure);
}
