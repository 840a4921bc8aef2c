/*
 * Carries notes into a QTextDocument and back, with LineShape as the form in between. Going in,
 * line attributes become a shape, the shape becomes a block format, and ListTracker puts list
 * lines into QTextLists before the runs are written. Coming out, shapeOfBlock and
 * inlineAttributesOf read the same properties back, so a property written by one side must be
 * known to the other. A block format has to be set before its line joins a list, because setting
 * it replaces the whole format, list membership included. Inserting a note and reading a selection
 * both go through a scratch document.
 */
#include "note_text/note_body/note_text_document.h"

#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

namespace note_text_document {

namespace {

using namespace note_attribute;

// Spacing of the lines in logical pixels, and their line heights in percent.
constexpr int kParagraphAbove = 2;
constexpr int kParagraphBelow = 6;
// Indexed by heading level less one; blockFormatFor gives levels deeper than 3 the last entry.
constexpr int kHeadingAbove[] = {14, 12, 10};
constexpr int kHeadingBelow = 4;
constexpr int kListAbove = 1;
constexpr int kListBelow = 2;
// Between the lines of a code block and of a quote; the block's own space above and below comes
// from the lines around it.
constexpr int kCodeBetween = 1;
constexpr int kQuoteBetween = 3;
// Room for the painted quote bar and code background.
constexpr int kBoxInset = 14;
constexpr int kLineHeight = 155;
constexpr int kHeadingLineHeight = 130;
constexpr int kCodeLineHeight = 145;

// Letters and roman numerals count as numbers too. A note has one numbered kind, so such a list is
// written again as decimal.
bool isNumberedStyle(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return true;
    default:
        return false;
    }
}

// Trusts the format's own flag first, then compares family names in lower case, so entries added
// to the list must be lower case as well.
bool isFixedPitchFamily(const QTextCharFormat &format)
{
    if (format.fontFixedPitch())
        return true;
    static const QStringList fixed{QStringLiteral("monospace"),     QStringLiteral("courier"),
                                   QStringLiteral("courier new"),   QStringLiteral("consolas"),
                                   QStringLiteral("menlo"),         QStringLiteral("monaco"),
                                   QStringLiteral("jetbrains mono")};
    // Without this property the variant converts to an empty list and the format does not count as
    // fixed pitch.
    const QVariant families = format.property(QTextFormat::FontFamilies);
    for (const QString &family : families.toStringList()) {
        if (fixed.contains(family.trimmed().toLower()))
            return true;
    }
    return false;
}

// The lists of a run of list lines, by indent level: a line at a level joins the open list of
// that level when the kind agrees; a shallower line closes the deeper lists.
class ListTracker
{
public:
    void place(QTextCursor &cursor, const LineShape &shape)
    {
        // Text between two lists ends them all, so a numbered list after it starts again at 1.
        if (!shape.isList()) {
            _open.clear();
            return;
        }
        // Drops the levels deeper than this line. With lists open at 0, 1 and 2, a line at 1
        // closes 2 and may still join the list at 1; a later line at 2 then starts a new list.
        _open.erase(_open.upperBound(shape.indent), _open.end());
        auto open = _open.find(shape.indent);
        // The kind is compared rather than the list style, because bullets and checklists share
        // the disc style and would otherwise run together.
        if (open != _open.end() && open->kind == shape.kind && open->list) {
            open->list->add(cursor.block());
            return;
        }
        QTextListFormat format;
        format.setStyle(shape.kind == kNumbered ? QTextListFormat::ListDecimal
                                                : QTextListFormat::ListDisc);
        // Qt's list indent starts at 1 and the note's level at 0; shapeOfBlock takes the one off
        // again.
        format.setIndent(shape.indent + 1);
        // createList makes the cursor's line the first item. If another kind was open at this
        // level, the new list takes its place in the map, so later lines join the new one.
        _open.insert(shape.indent, {shape.kind, cursor.createList(format)});
    }

private:
    struct Open
    {
        QString kind;
        QTextList *list;
    };
    QMap<int, Open> _open;
};

void writeLine(QTextCursor &cursor, const NoteLine &line)
{
    if (line.hasEmbed()) {
        // The line keeps its shape (a picture may sit in a list or a code block); only its
        // height follows the picture.
        QTextBlockFormat block = cursor.blockFormat();
        block.setLineHeight(0, QTextBlockFormat::SingleHeight);
        // setBlockFormat replaces everything, so the format is built from the line's present one,
        // which already holds its list membership and margins.
        cursor.setBlockFormat(block);
    }
    for (const NoteRun &run : line.runs) {
        // A picture takes up one object character whose char format carries source and alt. An
        // embed of another type writes nothing.
        if (run.embed) {
            if (run.embed->type == QLatin1String("image"))
                cursor.insertText(
                    QString(QChar::ObjectReplacementCharacter),
                    imageFormat(run.embed->data.value(QStringLiteral("source")).toString(),
                                run.embed->data.value(QStringLiteral("alt")).toString()));
            continue;
        }
        // Line ends inside a run (a carriage return) would split the line.
        QString text = run.text;
        text.replace(u'\r', u' ');
        cursor.insertText(text, charFormatFor(run.attributes));
    }
}

} // namespace

bool LineShape::isList() const
{
    return kind == kBullet || kind == kNumbered || kind == kChecklist;
}

// Missing keys keep the shape's defaults, and a value that does not read as a number becomes 0: no
// heading, outermost level.
LineShape shapeOf(const NoteAttributes &lineAttributes)
{
    LineShape shape;
    for (const NoteAttribute &attribute : lineAttributes) {
        if (attribute.key == kHeading)
            shape.heading = std::max(0, attribute.value.toInt());
        else if (attribute.key == kBlock)
            shape.kind = attribute.value.toString();
        else if (attribute.key == kTicked)
            shape.ticked = attribute.value.toBool();
        else if (attribute.key == kIndent)
            shape.indent = std::max(0, attribute.value.toInt());
    }
    // Done after the loop because the block kind may come after the indent or the tick. An indent
    // of 2 on a quote ends as 0, so equal lines compare equal.
    if (!shape.isList())
        shape.indent = 0;
    if (shape.kind != kChecklist)
        shape.ticked = false;
    return shape;
}

// Block kind first: a quote's heading is written after its marker.
NoteAttributes attributesOf(const LineShape &shape)
{
    NoteAttributes attributes;
    if (!shape.kind.isEmpty())
        attributes.append({QString(kBlock), shape.kind});
    if (shape.heading > 0)
        attributes.append(heading(shape.heading));
    // Defaults are left out: an unticked line or level 0 has no attribute, and shapeOf reads the
    // absence as the same default.
    if (shape.kind == kChecklist && shape.ticked)
        attributes.append(ticked());
    if (shape.isList() && shape.indent > 0)
        attributes.append(indent(shape.indent));
    return attributes;
}

// The heading sets its values first and the kind then overrides some of them. A level 2 heading
// starts with 12 above, 4 below and 130 percent; in a quote the margins become 3 and 3 while the
// 130 percent stays, and in a code block the height becomes 145 as well.
QTextBlockFormat blockFormatFor(const LineShape &shape)
{
    QTextBlockFormat format;
    int above = kParagraphAbove;
    int below = kParagraphBelow;
    int lineHeight = kLineHeight;
    if (shape.heading > 0) {
        format.setHeadingLevel(shape.heading);
        // Level 2 reads index 1 (12), level 5 is cut to 3 and reads index 2 (10). The guard above
        // keeps level 0 from reading index -1.
        above = kHeadingAbove[std::min(shape.heading, 3) - 1];
        below = kHeadingBelow;
        lineHeight = kHeadingLineHeight;
    }
    if (shape.kind == kQuote) {
        format.setProperty(QTextFormat::BlockQuoteLevel, 1);
        above = below = kQuoteBetween;
        format.setLeftMargin(kBoxInset);
    } else if (shape.kind == kCodeBlock) {
        // shapeOfBlock looks only for the presence of this property, so it is what makes the line
        // a code line when read back.
        format.setProperty(QTextFormat::BlockCodeFence, QStringLiteral("`"));
        format.setNonBreakableLines(false);
        above = below = kCodeBetween;
        lineHeight = kCodeLineHeight;
        format.setLeftMargin(kBoxInset);
        format.setRightMargin(kBoxInset);
    } else if (shape.isList()) {
        above = kListAbove;
        below = kListBelow;
        // The marker is all that tells a checklist line from a bullet when the block is read, so
        // an unticked line needs one too.
        if (shape.kind == kChecklist)
            format.setMarker(shape.ticked ? QTextBlockFormat::MarkerType::Checked
                                          : QTextBlockFormat::MarkerType::Unchecked);
    }
    format.setTopMargin(above);
    format.setBottomMargin(below);
    format.setLineHeight(lineHeight, QTextBlockFormat::ProportionalHeight);
    return format;
}

// Starts from an empty format, so a style that is absent or has a false value is simply not set.
// Code only gets its property here, no font.
QTextCharFormat charFormatFor(const NoteAttributes &inlineAttributes)
{
    QTextCharFormat format;
    for (const NoteAttribute &attribute : inlineAttributes) {
        if (attribute.key == kBold && attribute.value.toBool())
            format.setFontWeight(QFont::Bold);
        else if (attribute.key == kItalic && attribute.value.toBool())
            format.setFontItalic(true);
        else if (attribute.key == kStrikethrough && attribute.value.toBool())
            format.setFontStrikeOut(true);
        else if (attribute.key == kCode && attribute.value.toBool())
            format.setProperty(kCodeProperty, true);
        else if (attribute.key == kLink && !attribute.value.toString().isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(attribute.value.toString());
        }
    }
    return format;
}

QTextBlockFormat imageBlockFormat()
{
    QTextBlockFormat format = blockFormatFor(LineShape{});
    // A text line's proportional height would stretch a picture's line by half again.
    format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    return format;
}

// Works out the wanted height from the content as it is now: a paragraph that gains a picture goes
// from 155 percent to single height, and returns to 155 when the picture is deleted. A second call
// on the same line finds nothing to do and leaves the document untouched.
bool fitLineHeight(const QTextBlock &block)
{
    bool picture = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd() && !picture; ++it)
        picture = it.fragment().charFormat().objectType() == kImageObject;
    const QTextBlockFormat wanted =
        picture ? imageBlockFormat() : blockFormatFor(shapeOfBlock(block));
    const QTextBlockFormat now = block.blockFormat();
    // The fuzzy comparison is relative and unreliable near 0, which is the value single height
    // uses; adding 1 to both sides moves them away from it.
    if (now.lineHeightType() == wanted.lineHeightType() &&
        qFuzzyCompare(now.lineHeight() + 1, wanted.lineHeight() + 1))
        return false;
    QTextCursor edit(block);
    edit.joinPreviousEditBlock();
    QTextBlockFormat height;
    height.setLineHeight(wanted.lineHeight(), wanted.lineHeightType());
    // Merging a format that holds only the height leaves the margins, markers and list of the line
    // alone.
    edit.mergeBlockFormat(height);
    edit.endEditBlock();
    return true;
}

QTextCharFormat imageFormat(const QString &source, const QString &alt)
{
    QTextCharFormat format;
    format.setObjectType(kImageObject);
    format.setProperty(kImageSourceProperty, source);
    format.setProperty(kImageAltProperty, alt);
    return format;
}

void fill(QTextDocument &document, const NoteDocument &note)
{
    // Turning undo off drops the old history and keeps the filling out of the new one, so an undo
    // cannot bring back the previous note.
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    ListTracker lists;
    bool first = true;
    for (const NoteLine &line : note.lines()) {
        const LineShape shape = shapeOf(line.attributes);
        // A cleared document still has one empty block. The first line takes that block over;
        // inserting one would leave a blank line on top. The empty char format below keeps the
        // style of the last run from reaching the next line.
        if (first)
            cursor.setBlockFormat(blockFormatFor(shape));
        else
            cursor.insertBlock(blockFormatFor(shape), QTextCharFormat());
        first = false;
        lists.place(cursor, shape);
        writeLine(cursor, line);
    }
    document.setUndoRedoEnabled(true);
}

void insert(QTextCursor &cursor, const NoteDocument &note)
{
    // fill replaces a whole document, so the note is built in one of its own and moved over as a
    // fragment.
    QTextDocument scratch;
    fill(scratch, note);
    cursor.insertFragment(QTextDocumentFragment(&scratch));
}

void reshapeLines(QTextCursor &cursor, const QTextBlock &first, const QTextBlock &last,
                  const std::function<LineShape(const LineShape &)> &change)
{
    QTextBlock from = first;
    while (from.previous().isValid() && shapeOfBlock(from.previous()).isList())
        from = from.previous();
    QTextBlock to = last;
    while (to.next().isValid() && shapeOfBlock(to.next()).isList())
        to = to.next();
    // Shapes first: moving a line out of its list changes what the lines after it read as.
    QList<LineShape> shapes;
    bool changing = false;
    for (QTextBlock block = from;; block = block.next()) {
        // The flag is raised before the line is read and lowered after it, so both ends are
        // included and a single line works when `first` and `last` are the same.
        if (block == first)
            changing = true;
        shapes.append(changing ? change(shapeOfBlock(block)) : shapeOfBlock(block));
        if (block == last)
            changing = false;
        if (block == to)
            break;
    }
    // Only formats change below, never text, so this position still marks the last line and the
    // blocks match the gathered shapes one to one.
    const int end = to.position();
    cursor.beginEditBlock();
    ListTracker lists;
    qsizetype index = 0;
    for (QTextBlock block = from; block.isValid() && block.position() <= end;
         block = block.next()) {
        cursor.setPosition(block.position());
        // The order matters: leave the old list, replace the format, then join a list. Setting the
        // format after joining would take the line out of its new list.
        if (QTextList *list = block.textList())
            list->remove(block);
        cursor.setBlockFormat(blockFormatFor(shapes[index]));
        lists.place(cursor, shapes[index]);
        ++index;
    }
    cursor.endEditBlock();
}

LineShape shapeOfBlock(const QTextBlock &block, Origin origin)
{
    const QTextBlockFormat format = block.blockFormat();
    LineShape shape;
    shape.heading = std::max(0, format.headingLevel());
    // List membership is tested first, so a list line that also has a code or quote property reads
    // as a list line. The heading level is kept beside any kind.
    if (const QTextList *list = block.textList()) {
        const auto marker = format.marker();
        if (marker == QTextBlockFormat::MarkerType::Checked ||
            marker == QTextBlockFormat::MarkerType::Unchecked) {
            shape.kind = kChecklist;
            shape.ticked = marker == QTextBlockFormat::MarkerType::Checked;
        } else {
            shape.kind =
                isNumberedStyle(list->format().style()) ? QString(kNumbered) : QString(kBullet);
        }
        // A list indent of 3 is level 2; the lower bound covers outside lists with an indent of 0.
        shape.indent = std::max(0, list->format().indent() - 1);
    } else if (format.hasProperty(QTextFormat::BlockCodeFence) ||
               (origin == Origin::Foreign && format.nonBreakableLines())) {
        // A note has one quote level, so deeper quotes from outside, handled next, become plain
        // quotes.
        shape.kind = kCodeBlock;
    } else if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0) {
        shape.kind = kQuote;
    }
    return shape;
}

NoteAttributes inlineAttributesOf(const QTextCharFormat &format, Origin origin)
{
    NoteAttributes attributes;
    // Outside text may use a half-bold weight; it reads as bold and is written again with the full
    // bold weight.
    if (format.fontWeight() >= QFont::DemiBold)
        attributes.append(style(kBold));
    if (format.fontItalic())
        attributes.append(style(kItalic));
    if (format.fontStrikeOut())
        attributes.append(style(kStrikethrough));
    if (format.boolProperty(kCodeProperty) ||
        (origin == Origin::Foreign && isFixedPitchFamily(format)))
        attributes.append(style(kCode));
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        attributes.append(link(format.anchorHref()));
    return attributes;
}

// Emits the text and pictures of a line, then a line end that carries the line's attributes, so a
// line's shape always follows its content in the operations.
NoteDocument noteDocumentOf(const QTextDocument &document, Origin origin)
{
    QList<NoteOperation> operations;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const LineShape shape = shapeOfBlock(block, origin);
        // A heading's weight is its own in outside text, not a bold run; code lines hold code.
        const bool headingWeight = origin == Origin::Foreign && shape.heading > 0;
        const bool codeLine = shape.kind == kCodeBlock;
        // Empty lines of outside text only separate (tables and dropped images leave them).
        if (origin == Origin::Foreign && !codeLine) {
            // Object characters are taken out first, so an outside line with nothing but an image
            // counts as empty and is skipped. Blank code lines stay, as they belong to the code.
            QString visible = block.text();
            visible.remove(QChar::ObjectReplacementCharacter);
            if (visible.trimmed().isEmpty())
                continue;
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == kImageObject) {
                QVariantMap data;
                data.insert(QStringLiteral("source"), format.stringProperty(kImageSourceProperty));
                data.insert(QStringLiteral("alt"), format.stringProperty(kImageAltProperty));
                // Neighbouring pictures with equal source and alt share one fragment, so its
                // length gives the number of pictures.
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    operations.append(
                        NoteOperation::insertEmbed(NoteEmbed{QStringLiteral("image"), data}));
                continue;
            }
            QString text = fragment.text();
            // Other objects (outside images) and stray object characters hold no text.
            text.remove(QChar::ObjectReplacementCharacter);
            // A carriage return has no line of its own in a document; as stored text it would.
            text.replace(u'\r', u' ');
            if (text.isEmpty())
                continue;
            NoteAttributes attributes = inlineAttributesOf(format, origin);
            if (headingWeight || codeLine) {
                // An outside heading loses bold but keeps inline code; a code line of either
                // origin loses both. Italic, strikethrough and links stay.
                attributes.removeIf([codeLine](const NoteAttribute &a) {
                    return a.key == kBold || (codeLine && a.key == kCode);
                });
            }
            operations.append(NoteOperation::insert(text, attributes));
        }
        operations.append(NoteOperation::insert(QStringLiteral("\n"), attributesOf(shape)));
    }
    return NoteDocument::fromOperations(operations);
}

NoteDocument noteDocumentOf(const QTextCursor &selection)
{
    QTextDocument scratch;
    // Copying the selection out cuts partly selected lines at its ends, so the reader can walk
    // whole blocks. An empty selection leaves the one empty block.
    QTextCursor(&scratch).insertFragment(selection.selection());
    return noteDocumentOf(scratch);
}

} // namespace note_text_document
