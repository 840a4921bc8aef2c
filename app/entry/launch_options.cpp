#include "entry/launch_options.h"

#include <QCommandLineParser>

LaunchOptions LaunchOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption route(QStringLiteral("route"), QStringLiteral("Start route."),
                                   QStringLiteral("path"));
    const QCommandLineOption openUrl(QStringLiteral("open-url"),
                                     QStringLiteral("A wexo:// link to open."),
                                     QStringLiteral("url"));
    parser.addOption(route);
    parser.addOption(openUrl);
    LaunchOptions options;
    // The desktop entry passes "--open-url %u"; started without a link, the %u is dropped.
    QStringList args = arguments;
    if (args.size() > 1 && args.last() == QLatin1String("--open-url"))
        args.removeLast();
    if (!parser.parse(args)) {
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
