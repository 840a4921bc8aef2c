#pragma once

#include <QString>

#include <optional>

// A run of visible Markdown text with one combination of styles; the syntax characters are gone.
struct FormattedSpan
{
    QString text; // never empty
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool code = false;
    // The trimmed target of the link this run belongs to; none outside links and for an empty one.
    std::optional<QString> linkUrl;

    bool operator==(const FormattedSpan &) const = default;
};
