#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What a start of the program was asked for on its command line.
struct LaunchOptions
{
    // The start route the desktop would name: "--route PATH"; empty for none.
    QString route;
    // "--open-url URL": a "wexo://" link the desktop hands over.
    std::optional<QUrl> openUrl;
    // Text for the user when the arguments cannot be read; empty when they can.
    QString problem;
    // "--help" or "--version": the text to print before ending, with no window system started.
    QString answer;

    // The command line as given, read before the toolkit starts; the toolkit's own options
    // ("-platform", "-style" …) are passed over.
    static LaunchOptions parse(const QStringList &arguments);
};
