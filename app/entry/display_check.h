#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Whether the toolkit will find a window system, asked before it starts: Qt ends the process
// with an abort and a core dump when none of its platforms opens, and its text then blames the
// installation. The program instead names what is missing and ends with 1.
struct DisplayCheck
{
    // What is missing, for the user; empty when the start may go on.
    QString problem;
    // The platform to hand the toolkit where its own choice would fail; empty for its choice.
    QByteArray platform;

    // env: the process's environment; arguments: the command line as given (a "-platform"
    // there is the user's choice); waylandPlugin: whether Qt's Wayland support is installed,
    // asked only where it matters.
    static DisplayCheck inspect(const QProcessEnvironment &env, const QStringList &arguments,
                                bool (*waylandPlugin)() = waylandPluginInstalled);
    static bool waylandPluginInstalled();

    // What is said when the chosen platform nevertheless does not open (an X server that does
    // not answer, a compositor that is gone).
    static QString startFailure(const QProcessEnvironment &env, const QStringList &arguments);

    // Holds Qt's abort while the application starts: a platform that does not open ends the
    // process with startFailure's text and code 1.
    class StartGuard
    {
    public:
        explicit StartGuard(const QStringList &arguments);
        ~StartGuard();
        StartGuard(const StartGuard &) = delete;
        StartGuard &operator=(const StartGuard &) = delete;
    };
};
