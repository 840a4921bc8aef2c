#include "entry/launch_options.h"

#include <QCommandLineParser>

namespace {

// The options the toolkit takes for itself as it starts (QGuiApplication, QApplication and the
// X11 platform), with one dash or two; the command line is read before it exists, so they are
// passed over here.
QStringList withoutToolkitOptions(const QStringList &arguments)
{
    static const QStringList valued = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
        QStringLiteral("qwindowicon"),     QStringLiteral("icon"),
        QStringLiteral("session"),         QStringLiteral("display"),
        QStringLiteral("style"),           QStringLiteral("stylesheet"),
    };
    static const QStringList flags = {
        QStringLiteral("reverse"), QStringLiteral("testability"), QStringLiteral("widgetcount"),
        QStringLiteral("nograb"),  QStringLiteral("dograb"),
    };
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        if (i == 0 || !name.startsWith(u'-')) {
            kept << name;
            continue;
        }
        name.remove(0, name.startsWith(QLatin1String("--")) ? 2 : 1);
        const QString bare = name.section(u'=', 0, 0);
        if (flags.contains(name) || bare == QLatin1String("qmljsdebugger"))
            continue;
        if (valued.contains(bare)) {
            if (bare == name)
                ++i; // its value follows
            continue;
        }
        kept << arguments[i];
    }
    return kept;
}

} // namespace

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption route(QStringLiteral("route"),
                                   QStringLiteral("The route to start on, such as /home-page."),
                                   QStringLiteral("path"));
    const QCommandLineOption openUrl(
        QStringLiteral("open-url"),
        QStringLiteral("A wexo:// link to open, such as a sign-in link."), QStringLiteral("url"));
    parser.setApplicationDescription(
        QStringLiteral("Wexo: tasks, goals, notes, links and files as nested nodes on one board.\n"
                       "Without a backend address in WEXO_BACKEND_URL or "
                       "~/.config/wexo/backend.ini it starts its own local backend."));
    parser.addOption(route);
    parser.addOption(openUrl);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    parser.addOption(help);
    parser.addOption(version);
    LaunchOptions options;
    // The desktop entry passes "--open-url %u"; started without a link, the %u is dropped.
    QStringList args = withoutToolkitOptions(arguments);
    if (args.size() > 1 && args.last() == QLatin1String("--open-url"))
        args.removeLast();
    const bool readable = parser.parse(args);
    // Answered before any window system starts, so they work over ssh or without a display.
    if (parser.isSet(help)) {
        // Without an application object the parser cannot name the program itself.
        options.answer =
            parser.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("wexo"));
        return options;
    }
    if (parser.isSet(version)) {
        options.answer = QStringLiteral("wexo " WEXO_VERSION "\n");
        return options;
    }
    if (!readable) {
        options.problem = parser.errorText();
        return options;
    }
    options.route = parser.value(route);
    if (parser.isSet(openUrl)) {
        const QUrl url(parser.value(openUrl), QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("wexo"))
            options.openUrl = url;
        else
            options.problem = QStringLiteral("--open-url takes a wexo:// link");
    }
    return options;
}
