// The in-app web view's browser, a process of its own: the program starts it when a page is
// first shown, so its start never pays for the engine and a failing engine cannot end it.
//
//   wexo-web-view [--parent WINDOW]
//
// Reads one JSON object a line on standard input and writes its events the same way on standard
// output; ends when its input closes.
#include "web_engine/engine_web_view.h"
#include "web_engine/web_view_protocol.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

// Standard output is the program's line; the engine's own chatter goes to standard error.
int takeReportChannel()
{
    const int channel = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    return channel;
}

void writeLine(int channel, const QJsonObject &event)
{
    QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
    line += '\n';
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(channel, line.constData() + written, line.size() - written);
        if (n <= 0)
            return;
        written += n;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const int reports = takeReportChannel();
    // The engine draws with the widgets' context; this must precede the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wexo-web-view"));
    const QStringList arguments = QApplication::arguments();
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        // The engine ends the process as root unless its sandbox was turned off on purpose.
        std::fprintf(stderr, "wexo-web-view: not run as root\n");
        return 3;
    }
    QWindow *host = nullptr;
    const qsizetype parentAt = arguments.indexOf(web_view_protocol::parentOption);
    if (parentAt > 0 && parentAt + 1 < arguments.size()) {
        bool ok = false;
        const WId parent = arguments.at(parentAt + 1).toULongLong(&ok);
        if (!ok || parent == 0) {
            std::fprintf(stderr, "wexo-web-view: --parent takes a window\n");
            return 2;
        }
        host = QWindow::fromWinId(parent);
    }

    EngineWebView view([reports](const QJsonObject &event) { writeLine(reports, event); }, host);
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // The program closed the line or ended.
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QJsonDocument line = QJsonDocument::fromJson(pending.left(end));
            pending.remove(0, end + 1);
            if (line.isObject())
                view.command(line.object());
        }
        // A line is a short command; anything longer is not the program's.
        if (pending.size() > 1 << 20)
            pending.clear();
    });
    return QApplication::exec();
}
