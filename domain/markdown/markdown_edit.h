#pragma once

#include <QString>

// The outcome of a Markdown editing operation. Offsets are UTF-16 positions in `text`; the field
// that applies the edit clamps them before it sets the selection.
struct MarkdownEdit
{
    QString text; // the whole new text
    int selectionStart = 0;
    int selectionEnd = 0; // equal to the start for a caret

    bool operator==(const MarkdownEdit &) const = default;
};
