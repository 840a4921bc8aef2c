/*
 * Colours one line of quick-capture text as it is edited. For a block of the document, a parse
 * callback yields tokens, a colour callback yields the palette, and the line is cut into gapless
 * pieces whose colours become character formats. The cutting and the colour choice are free
 * functions without state, so they can be used without a document. Nothing is painted until
 * setSource() has supplied both callbacks.
 */
#include "capture/quick_capture_text_controller.h"

#include "board/store/board_store.h"
#include "look/kit_look.h"

#include <QPlainTextDocumentLayout>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>

QuickCaptureTextController::QuickCaptureTextController(QTextDocument *document)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
{
    // Not through the document constructor, which would make the document the owner.
    setDocument(document);
}

// Replaces both callbacks and repaints at once, because text already in the document was painted
// with the former ones or not at all.
void QuickCaptureTextController::setSource(Parse parse, Colours colours)
{
    _parse = std::move(parse);
    _colours = std::move(colours);
    rehighlight();
}

void QuickCaptureTextController::highlightBlock(const QString &text)
{
    if (text.isEmpty() || !_parse || !_colours)
        return;
    // Held by reference through the colour lookup and the loop, so the callback must return a
    // result that stays alive and unchanged until the block is painted.
    const QuickCaptureResult &parse = _parse(text);
    const QuickCaptureColours colours = _colours(parse);
    for (const QuickCapturePiece &piece :
         quick_capture_text_controller::paintedPieces(text, parse, colours)) {
        // The highlighter starts a block with cleared formats, so skipping a piece leaves it in
        // the base style and no old colour lingers.
        if (!piece.colour)
            continue;
        QTextCharFormat format;
        format.setForeground(*piece.colour);
        setFormat(int(piece.start), int(piece.length), format);
    }
}

namespace quick_capture_text_controller {

namespace {

std::optional<QColor> colourOf(const QString &kind, const QuickCaptureColours &colours)
{
    namespace Kind = QuickCaptureTokenKind;
    if (kind == Kind::text)
        return std::nullopt;
    if (kind == Kind::project)
        return colours.project;
    if (kind == Kind::goal)
        return colours.goal;
    if (kind == Kind::stars)
        return colours.stars;
    // Any kind not named above takes the accent, so a new token kind is painted without a change
    // here.
    return colours.accent;
}

} // namespace

// For "ab #x cd" with one project token at 3, length 2, the result is {0, 3, none}, {3, 2,
// project}, {5, 3, none}.
QList<QuickCapturePiece> paintedPieces(const QString &line, const QuickCaptureResult &parse,
                                       const QuickCaptureColours &colours)
{
    QList<QuickCapturePiece> pieces;
    if (line.isEmpty())
        return pieces;
    // End of the covered part. A skipped token does not move it, so the next gap or the tail takes
    // in those characters and the pieces neither overlap nor leave holes.
    qsizetype at = 0;
    for (const QuickCaptureToken &token : parse.tokens) {
        // A parse of another text cannot run past this one.
        if (token.start < at || token.start + token.length > line.size())
            continue;
        if (token.start > at)
            pieces.append({at, token.start - at, std::nullopt});
        pieces.append({token.start, token.length, colourOf(token.kind, colours)});
        at = token.start + token.length;
    }
    if (at < line.size())
        pieces.append({at, line.size() - at, std::nullopt});
    return pieces;
}

// The values follow the field order of QuickCaptureColours: project, goal, stars, accent. Stars
// take the look's warning colour.
QuickCaptureColours coloursOf(const BoardStore &board, const KitLook &look,
                              const QuickCaptureResult &parse)
{
    return {QColor::fromRgba(board.projects().getProjectColor(parse.projectId)), look.goal,
            look.warning, look.accent};
}

std::unique_ptr<QuickCaptureTextController> createQuickCaptureTextController()
{
    auto *document = new QTextDocument;
    // The layout a one-line plain-text field needs to show the document.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    auto controller = std::make_unique<QuickCaptureTextController>(document);
    // The constructor leaves the document without an owner; from here it is deleted with the
    // controller.
    document->setParent(controller.get());
    return controller;
}

} // namespace quick_capture_text_controller
