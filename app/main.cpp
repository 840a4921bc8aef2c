#include "entry/launch_options.h"
#include "entry/program.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wexo"));
    QApplication::setDesktopFileName(QStringLiteral("wexo"));
    const LaunchOptions options = LaunchOptions::parse(QApplication::arguments());
    if (!options.problem.isEmpty()) {
        std::fprintf(stderr, "wexo: %s\n", qPrintable(options.problem));
        return 2;
    }
    Program program(options);
    return program.run();
}
