// Renders the registered screens with fixture data offscreen into <out>/<name>-<de|en>.png:
//   wexo-screens [--out DIR] [--scale FACTOR] [--size WxH] [NAME...]
#include "app_state/app_state.h"
#include "look/kit_look_provider.h"
#include "look/kit_motion.h"
#include "router/app_router.h"
#include "screens/screen_catalogue.h"
#include "settings/store/settings_store.h"
#include "shell/app_style.h"
#include "shell/main_window.h"
#include "state_bridge/state_look_feed.h"
#include "theme/build_app_theme.h"
#include "theme/color_utils.h"
#include "theme/font_manager.h"
#include "theme/theme_notifier.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLocale>

#include <cstdio>

namespace {

// Lets the page settle: queued loads, the first-frame starts and the state's notification.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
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
    const QStringList sides = parser.value(size).split(QLatin1Char('x'));
    const QSize windowSize =
        sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
    const QDir folder(parser.value(out));
    folder.mkpath(QStringLiteral("."));

    // Pictures show every control settled.
    kit_motion::setEnabled(false);
    FontManager::ensureFontLoaded(QStringLiteral("Inter"));
    int written = 0;
    for (const ScreenEntry &screen : screen_catalogue::screens()) {
        if (!wanted.isEmpty() && !wanted.contains(screen.name))
            continue;
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("en")}) {
            AppState state({});
            state.settings().setLanguage(language);
            if (uiScale > 0)
                state.settings().setUiScale(uiScale);
            QLocale::setDefault(language == QLatin1String("de")
                                    ? QLocale(QLocale::German, QLocale::Germany)
                                    : QLocale(QLocale::English, QLocale::UnitedKingdom));
            state.settings().themeNotifier().setValue(build_app_theme::buildAppTheme(
                QStringLiteral("default"), {.dark = screen.dark}, color_utils::defaultColor));
            app_style::applyToApplication(
                state.settings().themeNotifier().value(),
                FontManager::reportedFamily(state.settings().fontFamily()),
                state.settings().uiScale());
            KitLookProvider look;
            KitLookProvider::install(&look);
            feedKitLook(state.settings(), look);
            AppRouter router([] { return true; });
            router.go(screen.location);
            MainWindow window;
            window.setPage(screen.build(state, router));
            if (windowSize.isValid() && !windowSize.isEmpty()) {
                window.setMinimumSize(0, 0);
                window.resize(windowSize);
            } else if (screen.size.isValid()) {
                window.setMinimumSize(0, 0);
                window.resize(screen.size);
            }
            window.show();
            settle();
            const QString file =
                folder.filePath(screen.name + QLatin1Char('-') + language + ".png");
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "wexo-screens: cannot write %s\n", qPrintable(file));
                return 1;
            }
            std::printf("%s\n", qPrintable(file));
            ++written;
        }
    }
    if (written == 0) {
        std::fprintf(stderr, "wexo-screens: no screen matches\n");
        return 1;
    }
    return 0;
}
