#include "entry/launch_options.h"
#include "entry/program.h"

#include <QApplication>

#ifdef WEXO_WEB_ENGINE
#include "web_engine/helper_web_view_backend.h"
#endif

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wexo"));
    QApplication::setDesktopFileName(QStringLiteral("wexo"));
#ifdef WEXO_WEB_ENGINE
    // Pages are drawn by a helper started on first use: the program loads no engine itself.
    HelperWebViewBackend::install();
#endif
    const LaunchOptions options = LaunchOptions::parse(QApplication::arguments());
    if (!options.problem.isEmpty()) {
        std::fprintf(stderr, "wexo: %s\n", qPrintable(options.problem));
        return 2;
    }
    Program program(options);
    return program.run();
}
