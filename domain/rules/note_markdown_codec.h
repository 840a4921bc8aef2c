#pragma once

#include <QString>
#include <QStringList>

// What the board needs to know of a note's Markdown body.
namespace note_markdown_codec {

// Storage paths of the images kept in the file bucket ("wexo-file://<path>") that stand on lines
// of their own, in line order; a path used twice is listed twice. Lines end at "\n", "\r",
// U+2028 and U+2029.
QStringList noteImagePathsIn(const QString &body);

} // namespace note_markdown_codec
