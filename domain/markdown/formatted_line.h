#pragma once

#include "markdown/formatted_span.h"

#include <QList>
#include <QString>
#include <QTypeInfo>

#include <optional>

// A picture standing on a line of its own in a note: its source as stored ("wexo-file://" and a
// storage path, or a web address) and its alt text.
struct FormattedImage
{
    QString source;
    QString alt;

    bool operator==(const FormattedImage &) const = default;
};

// One read-only Markdown line. A line has at most one kind: a heading is no bullet, quote or
// ordered item, and a quote has no number. Descriptions keep no indentation, so their nested
// lists come out flat; a note's lines also know check boxes, code blocks, nesting and pictures.
struct FormattedLine
{
    QList<FormattedSpan> spans; // the content behind the line marker; empty for an empty line
    int headingLevel = 0;       // 0, or 1 to 6
    bool isBullet = false;
    bool isQuote = false;
    std::optional<QString> orderedNumber; // the digits as written, without the period
    std::optional<bool> checked;          // a check-box item: ticked or open
    bool isCode = false;                  // a line of a code block, verbatim
    int indent = 0;                       // nesting of a note's list item
    std::optional<FormattedImage> image;  // a picture line; it has no spans

    bool operator==(const FormattedLine &) const = default;
};
// Moved as bytes when a list of lines grows: a body of 200,000 line ends makes as many.
Q_DECLARE_TYPEINFO(FormattedImage, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(FormattedLine, Q_RELOCATABLE_TYPE);
