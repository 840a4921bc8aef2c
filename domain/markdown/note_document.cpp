/*
 * Turns a flat list of insert operations into lines of styled runs and back, and builds and looks
 * up the attributes both carry. fromOperations cuts text at each "\n", and the operation holding
 * that "\n" gives its attributes to the line it ends. operations() goes the other way, writing a
 * line's runs first and its attributes on a closing "\n". Both constructors leave at least one
 * line in the document.
 */
#include "markdown/note_document.h"

#include <algorithm>

namespace note_attribute {

NoteAttribute heading(int level)
{
    return {kHeading, level};
}

NoteAttribute block(QLatin1StringView kind)
{
    return {kBlock, QString(kind)};
}

NoteAttribute ticked(bool ticked)
{
    return {kTicked, ticked};
}

NoteAttribute indent(int level)
{
    return {kIndent, level};
}

NoteAttribute style(QLatin1StringView key)
{
    return {key, true};
}

NoteAttribute link(const QString &address)
{
    return {kLink, address};
}

// A linear search where the first match wins, so a later attribute with the same key is ignored.
QVariant valueOf(const NoteAttributes &attributes, QLatin1StringView key)
{
    for (const NoteAttribute &attribute : attributes) {
        if (attribute.key == key)
            return attribute.value;
    }
    return {};
}

} // namespace note_attribute

NoteOperation NoteOperation::insert(const QString &text, const NoteAttributes &attributes)
{
    return {text, std::nullopt, attributes};
}

NoteOperation NoteOperation::insertEmbed(const NoteEmbed &embed)
{
    return {QString(), embed, {}};
}

NoteRun NoteRun::ofEmbed(const NoteEmbed &embed)
{
    return {QString(), {}, std::make_shared<const NoteEmbed>(embed)};
}

// Equal pointers settle the common cases, a shared embed or none on either side. Otherwise the
// contents are compared, since runs built separately hold separate copies; the null checks must
// come before the dereference.
bool NoteRun::operator==(const NoteRun &other) const
{
    if (text != other.text || attributes != other.attributes)
        return false;
    if (embed == other.embed)
        return true;
    return embed && other.embed && *embed == *other.embed;
}

QString NoteLine::plainText() const
{
    QString text;
    for (const NoteRun &run : runs)
        text += run.embed ? QString(QChar(0xFFFC)) : run.text;
    return text;
}

// A single text run also gives null, as its embed pointer is empty. The run keeps ownership, so
// the result must not outlive the runs that share the embed.
const NoteEmbed *NoteLine::soleEmbed() const
{
    return runs.size() == 1 ? runs.first().embed.get() : nullptr;
}

bool NoteLine::hasEmbed() const
{
    return std::any_of(runs.begin(), runs.end(), [](const NoteRun &run) { return run.embed; });
}

NoteDocument::NoteDocument()
    : _lines{NoteLine{}}
{}

NoteDocument::NoteDocument(QList<NoteLine> lines)
    : _lines(std::move(lines))
{
    if (_lines.isEmpty())
        _lines.append(NoteLine{});
}

NoteDocument NoteDocument::fromOperations(const QList<NoteOperation> &operations)
{
    QList<NoteLine> lines;
    NoteLine current;
    bool open = false; // `current` holds something not yet closed by a "\n"
    // `current` is assigned afresh after the move, because the next line must start without runs
    // or attributes.
    const auto close = [&](const NoteAttributes &attributes) {
        current.attributes = attributes;
        lines.append(std::move(current));
        current = NoteLine{};
        open = false;
    };
    const auto append = [&](QStringView text, const NoteAttributes &attributes) {
        if (text.isEmpty())
            return;
        // Text never joins onto an embed's run. Attributes compare in order, so bold then italic
        // and italic then bold stay two runs.
        if (!current.runs.isEmpty() && !current.runs.last().embed &&
            current.runs.last().attributes == attributes)
            current.runs.last().text += text;
        else
            current.runs.append(NoteRun{text.toString(), attributes, {}});
        open = true;
    };
    for (const NoteOperation &operation : operations) {
        // An embed takes precedence: any text or attributes on the same operation are not read.
        if (operation.embed) {
            current.runs.append(NoteRun::ofEmbed(*operation.embed));
            open = true;
            continue;
        }
        qsizetype from = 0;
        // "a\nb" closes a line holding "a" and leaves "b" open for the next operation. The
        // attributes go to the run "a" as well as to its line, so a bare "\n" is the way to style
        // a line alone.
        while (true) {
            const qsizetype newline = operation.text.indexOf(u'\n', from);
            if (newline < 0) {
                append(QStringView(operation.text).sliced(from), operation.attributes);
                break;
            }
            append(QStringView(operation.text).sliced(from, newline - from), operation.attributes);
            close(operation.attributes);
            from = newline + 1;
        }
    }
    // "a" without a line feed still becomes a line, while "a\n" adds no empty line after it.
    if (open)
        close({});
    return NoteDocument(std::move(lines));
}

QList<NoteOperation> NoteDocument::operations() const
{
    QList<NoteOperation> operations;
    operations.reserve(_lines.size() * 3);
    for (const NoteLine &line : _lines) {
        for (const NoteRun &run : line.runs) {
            operations.append(run.embed ? NoteOperation::insertEmbed(*run.embed)
                                        : NoteOperation::insert(run.text, run.attributes));
        }
        // Written after the last line too; without it, that line's attributes would be lost and an
        // empty last line would vanish when read back.
        operations.append(NoteOperation::insert(QStringLiteral("\n"), line.attributes));
    }
    return operations;
}

QString NoteDocument::plainText() const
{
    QStringList texts;
    texts.reserve(_lines.size());
    for (const NoteLine &line : _lines)
        texts.append(line.plainText());
    // The separator stands only between lines, so a document of one empty line gives an empty
    // string.
    return texts.join(u'\n');
}
