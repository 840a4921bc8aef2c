#include "entry/launch_options.h"

#include <QCommandLineParser>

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
    QStringList args = arguments;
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
