/*
 * Collects failures in a bounded log and sends messages to the window as snack bar signals. A
 * reported error is logged first; only one with a message key also becomes the last error and is
 * shown. All showing ends in show(), which is silent once notifying has stopped, while logging
 * goes on.
 */
#include "messages/state_messages.h"

#include "time/domain_clock.h"

#include <QLoggingCategory>

StateMessages::StateMessages(Translate translate, QObject *parent)
    : StateStore(parent)
    , _translate(std::move(translate))
{}

void StateMessages::reportError(const QLoggingCategory &category, const QString &context,
                                const QString &error, const std::optional<QString> &userKey)
{
    const QString stamp = DomainClock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Makes room before adding: at 50 lines the oldest goes, and the new one brings the log back
    // to 50.
    if (_errorLog.size() >= errorLogLimit)
        _errorLog.removeFirst();
    _errorLog.append(stamp + QLatin1Char(' ') + context + QStringLiteral(": ") + error);
    qCDebug(category).noquote() << "Error " + context + ": " + error;
    if (userKey) {
        // setLastError() shows the message but does not notify, so the aspect is noted here.
        setLastError(userKey);
        notify(StateAspect::Messages);
    }
}

void StateMessages::reportError(const QLoggingCategory &category, const QString &context,
                                const std::exception &error, const std::optional<QString> &userKey)
{
    reportError(category, context, QString::fromUtf8(error.what()), userKey);
}

void StateMessages::setLastError(const std::optional<QString> &value)
{
    _lastError = value;
    if (value && !value->trimmed().isEmpty())
        show(_translate(*value), SnackTone::Danger);
}

void StateMessages::showInfo(const QString &text)
{
    show(text, SnackTone::Success);
}

void StateMessages::show(const QString &text, SnackTone tone, SnackIcon icon, int durationMs)
{
    if (!notifyingStopped())
        emit snackBar(text, tone, icon, durationMs);
}

void StateMessages::stop()
{
    stopNotifying();
}
