#pragma once

#include <QString>
#include <QTypeInfo>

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
// Moved as bytes when a list of runs grows: a long line of markers makes tens of thousands.
Q_DECLARE_TYPEINFO(FormattedSpan, Q_RELOCATABLE_TYPE);
