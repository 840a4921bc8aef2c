#pragma once

#include "markdown/markdown_edit.h"

#include <QString>

// Formatting actions of the description field as pure text operations, and the plain forms of a
// Markdown body that note cards show. Selections: a negative start means "none, at the end"; a
// negative end means "at the start"; both are clamped to the text and may be given backwards.
namespace markdown_editing {

// Replaces the selection by `snippet`; the caret ends behind it.
MarkdownEdit insertSnippet(const QString &text, int selectionStart, int selectionEnd,
                           const QString &snippet);

// Adds or removes `marker` ("**" bold, "*" italic) around the selection, keeping the same words
// selected; on a caret it inserts the pair and puts the caret between.
MarkdownEdit toggleInlineFormat(const QString &text, int selectionStart, int selectionEnd,
                                const QString &marker);

// The same with the unequal tags "<u>" and "</u>": a caret gets "<u></u>" with the caret between;
// a selection of at least seven characters that begins and ends with the tags, or one right
// between them, loses them; anything else is wrapped.
MarkdownEdit toggleUnderline(const QString &text, int selectionStart, int selectionEnd);

// One line of plain text: markup, code blocks, images and table rows gone, links as their text,
// white space collapsed to single blanks. Note bodies write italics as "_x_": with
// `underscoreItalics` those markers go too (descriptions keep their underscores).
QString markdownToPlainText(const QString &text, bool underscoreItalics = false);

// The words of markdownToPlainText; 0 for a text of markup only.
int countMarkdownWords(const QString &text);

} // namespace markdown_editing
