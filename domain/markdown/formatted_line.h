#pragma once

#include "markdown/formatted_span.h"

#include <QList>
#include <QString>

#include <optional>

// One read-only Markdown line. A line has at most one kind: a heading is no bullet, quote or
// ordered item, and a quote has no number. Indentation is not kept, so nested lists come out flat.
struct FormattedLine
{
    QList<FormattedSpan> spans; // the content behind the line marker; empty for an empty line
    int headingLevel = 0;       // 0, or 1 to 6
    bool isBullet = false;
    bool isQuote = false;
    std::optional<QString> orderedNumber; // the digits as written, without the period

    bool operator==(const FormattedLine &) const = default;
};
