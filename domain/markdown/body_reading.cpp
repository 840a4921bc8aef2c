/*
 * Turns a stored body into read-only lines and into preview text. noteLines decodes a note body,
 * then walks its lines, translating block attributes into line kinds, runs into styled spans and
 * image embeds into picture lines. notePreview flattens that result to text, preview picks between
 * it and the description reader by isNoteBody, and plainLine folds the preview onto one line.
 * Nothing is kept between calls; the list counters live only while one body is read.
 */
#include "markdown/body_reading.h"

#include "markdown/inline_markdown.h"
#include "markdown/note_markdown_codec.h"
#include "records/node.h"

#include <algorithm>
#include <utility>

namespace body_reading {

namespace {

using namespace note_attribute;

// In a code block codeLine forces the code style on every run, whatever its own attributes say.
// Underline is not read and stays false.
FormattedSpan spanOf(const NoteRun &run, bool codeLine)
{
    FormattedSpan span;
    span.text = run.text;
    span.bold = valueOf(run.attributes, kBold).toBool();
    span.italic = valueOf(run.attributes, kItalic).toBool();
    span.strikethrough = valueOf(run.attributes, kStrikethrough).toBool();
    span.code = codeLine || valueOf(run.attributes, kCode).toBool();
    const QVariant link = valueOf(run.attributes, kLink);
    if (link.isValid()) {
        const QString target = link.toString().trimmed();
        if (!target.isEmpty())
            span.linkUrl = target;
    }
    return span;
}

// Spans of equal style side by side become one, as the description reader gives them.
void appendSpan(QList<FormattedSpan> &spans, FormattedSpan span)
{
    if (!spans.isEmpty()) {
        FormattedSpan &last = spans.last();
        // The probe borrows the last span's text, so the comparison covers only styles and link
        // target.
        FormattedSpan probe = span;
        probe.text = last.text;
        if (probe == last) {
            last.text += span.text;
            return;
        }
    }
    spans.append(std::move(span));
}

} // namespace

bool isNoteBody(const Node &node)
{
    return node.kind == QLatin1String("note") || node.facets.contains(QStringLiteral("note"));
}

QList<FormattedLine> noteLines(const QString &body)
{
    QList<FormattedLine> lines;
    if (body.trimmed().isEmpty())
        return lines;
    const NoteDocument document = note_markdown_codec::noteDocumentFromMarkdown(body);
    // Running numbers of the numbered block being read, one per nesting level.
    QList<int> numbers;
    for (const NoteLine &source : document.lines()) {
        FormattedLine line;
        const QString kind = valueOf(source.attributes, kBlock).toString();
        // Never negative, because it sizes and indexes numbers below.
        line.indent = kind.isEmpty() ? 0 : std::max(0, valueOf(source.attributes, kIndent).toInt());
        line.isCode = kind == kCodeBlock;
        // Items at indents 0, 1, 1, 0, 1 get the numbers 1, 1, 2, 2, 1: resize adds zeroed
        // counters or cuts deeper ones, then the item's own counter goes up.
        if (kind == kNumbered) {
            // A deeper item starts a count of its own; a shallower one drops the deeper counts.
            numbers.resize(line.indent + 1);
            line.orderedNumber = QString::number(++numbers[line.indent]);
        } else {
            numbers.clear();
        }
        if (!line.isCode) {
            line.headingLevel = std::clamp(valueOf(source.attributes, kHeading).toInt(), 0, 6);
            line.isQuote = kind == kQuote;
            line.isBullet = kind == kBullet;
            if (kind == kChecklist)
                line.checked = valueOf(source.attributes, kTicked).toBool();
            // A heading overrides list and quote markers, but a numbered one has already used up
            // its number above.
            if (line.headingLevel > 0) {
                line.isBullet = line.isQuote = false;
                line.orderedNumber.reset();
                line.checked.reset();
            }
        }
        // A picture is shown on a line of its own between the text before and after it; the
        // line's marker stays with its first text, the text after a picture continues the line.
        FormattedLine text = line;
        // True until some text has been flushed. A picture that comes first flushes nothing, so
        // the text after it still carries the marker.
        bool marked = true;
        const auto flush = [&] {
            if (text.spans.isEmpty())
                return;
            lines.append(text);
            text.spans.clear();
            if (std::exchange(marked, false)) {
                text.isBullet = false;
                text.orderedNumber.reset();
                text.checked.reset();
            }
        };
        for (const NoteRun &run : source.runs) {
            if (!run.embed) {
                appendSpan(text.spans, spanOf(run, line.isCode));
                continue;
            }
            // Other embeds are dropped without a flush, so the text on both sides stays in one
            // line.
            if (run.embed->type != QLatin1String("image"))
                continue;
            flush();
            FormattedLine picture;
            picture.indent = line.indent;
            picture.image =
                FormattedImage{run.embed->data.value(QStringLiteral("source")).toString(),
                               run.embed->data.value(QStringLiteral("alt")).toString()};
            lines.append(picture);
        }
        // A line of text (or an empty one) is shown even without spans.
        if (!text.spans.isEmpty() || !source.hasEmbed())
            lines.append(text);
    }
    return lines;
}

QString notePreview(const QString &body)
{
    QStringList out;
    for (const FormattedLine &line : noteLines(body)) {
        if (line.image)
            continue;
        QString text;
        for (const FormattedSpan &span : line.spans)
            text += span.text;
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        // Items whose text was blank were skipped above but still counted by noteLines: with an
        // empty second item, the preview shows "1. a" and then "3. c".
        if (line.checked)
            text = (*line.checked ? QStringLiteral("☑ ") : QStringLiteral("☐ ")) + text;
        else if (line.isBullet)
            text = QStringLiteral("• ") + text;
        else if (line.orderedNumber)
            text = *line.orderedNumber + QStringLiteral(". ") + text;
        out.append(text);
    }
    return out.join(QLatin1Char('\n'));
}

QString preview(const Node &node)
{
    const QString body = node.body.value_or(QString());
    // The dialects differ: "_x_" is italic in a note, while inline_markdown has no
    // single-underscore style and would show the underscores.
    return isNoteBody(node) ? notePreview(body) : inline_markdown::plainTextPreview(body);
}

QString plainLine(const Node &node)
{
    QString line = preview(node);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace body_reading
