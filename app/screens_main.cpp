// Renders the registered screens with fixture data offscreen into <out>/<name>-<de|en>.png:
//   wexo-screens [--out DIR] [--scale FACTOR] [--size WxH] [NAME...]
#include "look/kit_motion.h"
#include "screens/screen_catalogue.h"
#include "screens/screen_stage.h"
#include "shell/main_window.h"
#include "theme/font_manager.h"
#include "time/scoped_clock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

// Writes one picture per wanted screen and language and prints each path. The result is 0 only if
// at least one picture was written and none failed; the first one that cannot be saved ends the
// run.
int main(int argc, char *argv[])
{
    // Must happen before QApplication is constructed, which picks the platform plugin. A value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder of the pictures."),
                                 QStringLiteral("dir"), QStringLiteral("build/screens"));
    parser.addOption(out);
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("The UI scale, as the settings offer it."),
                                   QStringLiteral("factor"), QStringLiteral("1"));
    parser.addOption(scale);
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("The window size instead of each screen's own."),
                                  QStringLiteral("WxH"));
    parser.addOption(size);
    parser.addPositionalArgument(QStringLiteral("name"), QStringLiteral("Screens to render."));
    parser.addHelpOption();
    parser.process(app);
    const QStringList wanted = parser.positionalArguments();
    const double uiScale = parser.value(scale).toDouble();
    // "1280x800" splits into two sides and becomes QSize(1280, 800). Without exactly two sides, as
    // with the empty default, the size stays invalid and no override is given.
    const QStringList sides = parser.value(size).split(QLatin1Char('x'));
    const QSize windowSize =
        sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
    const QDir folder(parser.value(out));
    folder.mkpath(QStringLiteral("."));

    // Pictures show every control settled, and the same picture on every run: one moment for
    // every screen (those with a day of their own pin it inside), a caret that does not blink.
    kit_motion::setEnabled(false);
    QApplication::setCursorFlashTime(0);
    const QTimeZone berlin("Europe/Berlin");
    // Lives until main returns, so every stage built in the loop sees the pinned moment.
    const ScopedClock clock(QDateTime(QDate(2026, 3, 18), QTime(10, 40), berlin), berlin);
    FontManager::ensureFontLoaded(QStringLiteral("Inter"));
    int written = 0;
    for (const ScreenEntry &screen : screen_catalogue::screens()) {
        // Without names every screen is rendered. A name that matches nothing is passed over as
        // long as another one matches.
        if (!wanted.isEmpty() && !wanted.contains(screen.name))
            continue;
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("en")}) {
            // Each language gets a stage of its own, which goes at the end of the turn; the window
            // reference must not be kept beyond it.
            const ScreenStage stage(screen, language,
                                    {.uiScale = uiScale, .windowSize = windowSize});
            MainWindow &window = stage.window();
            const QString file =
                folder.filePath(screen.name + QLatin1Char('-') + language + ".png");
            // The image format follows from the .png suffix of the path.
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "wexo-screens: cannot write %s\n", qPrintable(file));
                return 1;
            }
            std::printf("%s\n", qPrintable(file));
            ++written;
        }
    }
    // A failed save has already returned, so zero here means that no name matched.
    if (written == 0) {
        std::fprintf(stderr, "wexo-screens: no screen matches\n");
        return 1;
    }
    return 0;
}
