#pragma once

#include <QString>

// The lines the program and its web view helper exchange: one JSON object a line, the
// program's on the helper's standard input, the helper's on its standard output.
namespace web_view_protocol {

// Program to helper.
inline constexpr QLatin1String load{"load"};   // {"load": address}
inline constexpr QLatin1String resize{"size"}; // {"size": [width, height]}, logical pixels

// Helper to program: {"event": one of these, …}.
inline constexpr QLatin1String event{"event"};
inline constexpr QLatin1String ready{"ready"};          // its view exists; embedded: {"window": id}
inline constexpr QLatin1String finished{"finished"};    // {"ok": bool, "url": address}
inline constexpr QLatin1String address{"url"};          // the page moved: {"url": address}
inline constexpr QLatin1String message{"message"};      // {"arguments": […], "url": address}
inline constexpr QLatin1String newWindow{"newWindow"};  // {"url": address}
inline constexpr QLatin1String crashed{"crashed"};      // the page's process ended
inline constexpr QLatin1String windowChanged{"window"}; // embedded anew: {"window": id}

// Keys.
inline constexpr QLatin1String ok{"ok"};
inline constexpr QLatin1String url{"url"};
inline constexpr QLatin1String arguments{"arguments"};
inline constexpr QLatin1String window{"window"}; // a native window id, in decimal

// The helper's command line: "--parent WINDOW" embeds its view into that native window.
inline constexpr QLatin1String parentOption{"--parent"};

} // namespace web_view_protocol
