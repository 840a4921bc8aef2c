/*
 * Decides from the environment and the command line whether a window system can be expected, and
 * words the failure if one still does not open. inspect fills in a problem, a platform, or
 * neither; the guard takes over Qt's message handler for its lifetime and turns a fatal message
 * into startFailure's text and exit code 1. Both read the user's own choice of platform the same
 * way, and such a choice makes inspect step aside.
 */
#include "entry/display_check.h"

#include <QDir>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// The platform the user named, on the command line ("-platform" or "--platform") or in
// QT_QPA_PLATFORM; empty when the toolkit chooses.
QString chosenPlatform(const QProcessEnvironment &env, const QStringList &arguments)
{
    // Starts past the program's name and needs an argument after the option: a trailing
    // "-platform" is passed over and the environment decides.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform") ||
            arguments[i] == QLatin1String("--platform"))
            return arguments[i + 1];
    }
    return env.value(QStringLiteral("QT_QPA_PLATFORM"));
}

// A message handler is a plain function without an object, so the guard leaves its data here;
// there is room for one guard at a time.
QStringList startGuardArguments;
QtMessageHandler previousHandler = nullptr;

void guardStart(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    const QString failure =
        DisplayCheck::startFailure(QProcessEnvironment::systemEnvironment(), startGuardArguments);
    std::fprintf(stderr, "wexo: %s\n", qPrintable(failure));
    // Returning would let Qt abort; _Exit leaves at once, running no static destructors or exit
    // handlers.
    std::_Exit(1);
}

} // namespace

DisplayCheck DisplayCheck::inspect(const QProcessEnvironment &env, const QStringList &arguments,
                                   bool (*waylandPlugin)())
{
    DisplayCheck check;
    if (!chosenPlatform(env, arguments).isEmpty())
        return check;
    const bool x11 = !env.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // DISPLAY settles it even when WAYLAND_DISPLAY is set too, and the plugin is then not looked
    // for.
    if (x11)
        return check;
    if (!wayland) {
        check.problem = QStringLiteral("no display to open a window on (neither DISPLAY nor "
                                       "WAYLAND_DISPLAY is set); start it in a desktop session");
    } else if (!waylandPlugin()) {
        check.problem = QStringLiteral(
            "WAYLAND_DISPLAY is set, but Qt's Wayland support is not installed (Debian's "
            "qt6-wayland package), and DISPLAY is not set for X11");
    } else {
        // Outside a session that names itself Wayland, Qt would try X11 alone.
        check.platform = QByteArrayLiteral("wayland");
    }
    return check;
}

bool DisplayCheck::waylandPluginInstalled()
{
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString &folder : folders) {
        if (!QDir(folder + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("libqwayland*.so")}, QDir::Files)
                 .isEmpty())
            return true;
    }
    return false;
}

QString DisplayCheck::startFailure(const QProcessEnvironment &env, const QStringList &arguments)
{
    const QString chosen = chosenPlatform(env, arguments);
    const QString display = env.value(QStringLiteral("DISPLAY"));
    const QString wayland = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    // Nothing chosen and both variables set gives the X11 text; a chosen "wayland" goes on to the
    // next test, and "offscreen" falls through to the last text.
    if ((chosen.isEmpty() || chosen == QLatin1String("xcb")) && !display.isEmpty())
        return QStringLiteral("no X server answers at DISPLAY=%1; start it in a desktop session, "
                              "or set DISPLAY to a running one")
            .arg(display);
    if ((chosen.isEmpty() || chosen == QLatin1String("wayland")) && !wayland.isEmpty())
        return QStringLiteral("no Wayland compositor answers at WAYLAND_DISPLAY=%1").arg(wayland);
    return QStringLiteral("the window system \"%1\" could not be opened")
        .arg(chosen.isEmpty() ? QStringLiteral("xcb") : chosen);
}

DisplayCheck::StartGuard::StartGuard(const QStringList &arguments)
{
    startGuardArguments = arguments;
    previousHandler = qInstallMessageHandler(guardStart);
}

DisplayCheck::StartGuard::~StartGuard()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}
