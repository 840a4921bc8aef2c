#pragma once

#include "markdown/formatted_line.h"

#include <QList>
#include <QString>

class Node;

// How a node's body reads wherever it is shown but not edited. A note's body is written by the
// note editor in its own dialect (italics "_x_", check boxes, code blocks, picture lines) and is
// read with the note codec; every other body is a description, read by inline_markdown. Neither
// leaves a marker of its dialect in what it gives.
namespace body_reading {

// A note: kind "note" or a facet "note" anywhere in its facets.
bool isNoteBody(const Node &node);

// The lines of a stored note body; a blank body gives none. Lines of a block stay apart, numbers
// count per block and nesting level, code lines carry one code run each. A picture inside a line
// is shown on a line of its own between the text before it (with the line's marker) and after.
QList<FormattedLine> noteLines(const QString &body);

// Plain lines for a preview, joined with "\n": bullets "• ", numbers "n. ", check boxes "☐ " or
// "☑ ", empty lines and pictures left out.
QString notePreview(const QString &body);

// The preview of a node's body in its own dialect ("" without a body).
QString preview(const Node &node);
// The same as one line: its lines joined with a blank.
QString plainLine(const Node &node);

} // namespace body_reading
