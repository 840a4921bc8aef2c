#include "entry/display_check.h"
#include "entry/file_icon_engine.h"
#include "entry/launch_options.h"
#include "entry/program.h"

#include <QApplication>
#include <QIcon>
#include <QThreadPool>

#ifdef WEXO_WEB_ENGINE
#include "web_engine/helper_web_view_backend.h"
#endif

#include <cstdio>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // The embedded backend's threads would each keep an arena of their own, holding what their
    // replies freed; one user's requests rarely overlap, and one arena serves them as fast (the
    // 10,000-node start and an undo step measured the same) while keeping 1.5 MiB less.
    mallopt(M_ARENA_MAX, 1);
#endif
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Read before the application exists: "--help" and "--version" need no display, and an
    // option the program does not know is reported before any display is looked for.
    const LaunchOptions options = LaunchOptions::parse(arguments);
    if (!options.answer.isEmpty()) {
        std::fputs(qPrintable(options.answer), stdout);
        return 0;
    }
    if (!options.problem.isEmpty()) {
        std::fprintf(stderr, "wexo: %s\n", qPrintable(options.problem));
        return 2;
    }
#ifdef Q_OS_LINUX
    const DisplayCheck display =
        DisplayCheck::inspect(QProcessEnvironment::systemEnvironment(), arguments);
    if (!display.problem.isEmpty()) {
        std::fprintf(stderr, "wexo: %s\n", qPrintable(display.problem));
        return 1;
    }
    if (!display.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", display.platform);
    std::optional<DisplayCheck::StartGuard> guard(std::in_place, arguments);
#endif
    QApplication app(argc, argv);
#ifdef Q_OS_LINUX
    guard.reset();
#endif
    QApplication::setApplicationName(QStringLiteral("wexo"));
    QApplication::setDesktopFileName(QStringLiteral("wexo"));
    // The installed theme's icon where there is one, else the bundled mark.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("wexo"),
                         QIcon(new FileIconEngine(QStringLiteral(":/assets/logo_mark.png")))));
    // The toolkit's pool scales and converts large pictures on a few threads; idle, they would
    // stay 30 s with their stacks and caches.
    QThreadPool::globalInstance()->setExpiryTimeout(2000);
#ifdef WEXO_WEB_ENGINE
    // Pages are drawn by a helper started on first use: the program loads no engine itself.
    HelperWebViewBackend::install();
#endif
    Program program(options);
    return program.run();
}
