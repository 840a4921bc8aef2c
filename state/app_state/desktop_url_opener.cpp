/*
 * Opens allowed addresses through the desktop's opener, or runs a handler program and reports how
 * it went. For the second way, three events compete to answer the caller: the process ends, fails
 * to start, or outlasts the wait. They share one callback, and the first to arrive uses it up.
 */
#include "app_state/desktop_url_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

DesktopUrlOpener::DesktopUrlOpener(QString handler, int waitMs)
    : _handler(std::move(handler))
    , _waitMs(waitMs)
{}

bool DesktopUrlOpener::open(const QUrl &url)
{
    return isAllowed(url) && QDesktopServices::openUrl(url);
}

void DesktopUrlOpener::openExternalThen(const QUrl &url, std::function<void(bool opened)> opened)
{
    const QString handler =
        _handler.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : _handler;
    if (!isAllowed(url) || handler.isEmpty()) {
        // Answers before returning: false for a refused address, otherwise whatever the desktop's
        // opener says.
        opened(open(url));
        return;
    }
    // Told once: when the handler ends, fails to start or is still at work after the wait. The
    // process outlives a caller that went away meanwhile and deletes itself when it ends.
    auto told = std::make_shared<std::function<void(bool)>>(std::move(opened));
    const auto tell = [told](bool result) {
        // Emptied before it is called, so a later event finds nothing to call.
        if (const std::function<void(bool)> once = std::exchange(*told, {}))
            once(result);
    };
    auto *process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, tell](int code, QProcess::ExitStatus status) {
                         tell(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, tell](QProcess::ProcessError error) {
                         // Other errors, such as a crash, are followed by finished, which answers
                         // and cleans up. A failed start has no finished signal.
                         if (error != QProcess::FailedToStart)
                             return;
                         tell(false);
                         process->deleteLater();
                     });
    // With the process as context, the timer is dropped once the process is deleted.
    QTimer::singleShot(_waitMs, process, [tell] { tell(true); });
    process->start(handler, {url.toString(QUrl::FullyEncoded)});
}
