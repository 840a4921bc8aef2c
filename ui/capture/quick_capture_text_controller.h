#pragma once

#include "rules/quick_capture_parser.h"

#include <QColor>
#include <QList>
#include <QSyntaxHighlighter>

#include <functional>
#include <memory>
#include <optional>

class BoardStore;
struct KitLook;

// The colours of the recognised words: the project the line resolves to, the goal marker,
// the stars, and the accent for efforts, dates and any other kind.
struct QuickCaptureColours
{
    QColor project;
    QColor goal;
    QColor stars;
    QColor accent;
};

// One run of the painted line, in UTF-16 positions; no colour is the base style.
struct QuickCapturePiece
{
    qsizetype start = 0;
    qsizetype length = 0;
    std::optional<QColor> colour;
};

// Paints the quick-capture line: every word the parser recognised in the colour of its kind,
// the rest (title words, escaped words, unmatched "#" words, blanks) as typed. Only the
// painting changes; the text, the selection and the window's parse are untouched. The parse
// comes from the window, so the line is parsed once per change.
class QuickCaptureTextController : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    using Parse = std::function<const QuickCaptureResult &(const QString &line)>;
    using Colours = std::function<QuickCaptureColours(const QuickCaptureResult &parse)>;

    // Paints `document`, which it does not own.
    explicit QuickCaptureTextController(QTextDocument *document);

    void setSource(Parse parse, Colours colours);

protected:
    void highlightBlock(const QString &text) override;

private:
    Parse _parse;
    Colours _colours;
};

namespace quick_capture_text_controller {

// The pieces of the line, left to right, covering it whole; none for an empty line. The
// tokens' positions give the words, so a first word "goal:abc" paints "goal:" alone.
QList<QuickCapturePiece> paintedPieces(const QString &line, const QuickCaptureResult &parse,
                                       const QuickCaptureColours &colours);

// The board's and the look's colours for a line's parse.
QuickCaptureColours coloursOf(const BoardStore &board, const KitLook &look,
                              const QuickCaptureResult &parse);

// A new, empty document and the controller painting it; the document is the controller's
// child. An editor shows it with setDocument().
std::unique_ptr<QuickCaptureTextController> createQuickCaptureTextController();

} // namespace quick_capture_text_controller
