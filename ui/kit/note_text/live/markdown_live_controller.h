#pragma once

#include "note_text/live/markdown_live_styles.h"

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>

#include <memory>
#include <optional>

class QTextDocument;

// The colours and code family the live styling is drawn with. An invalid colour falls back to
// the document's palette-free default (black), an empty family to the bundled code font.
struct MarkdownLiveLook
{
    QColor textColor;   // on-surface
    QColor mutedColor;  // on-surface-variant, drawn at alpha 0.6
    QColor markerColor; // the note kind's colour
    QColor linkColor;   // the primary accent
    QString monospaceFamily;
};

class MarkdownLiveController;

namespace markdown_live_controller {

// A document holding `initialText` and the controller styling it (or, paused, waiting to); the
// document is the controller's child, so it goes with it. An editor shows it with setDocument().
std::unique_ptr<MarkdownLiveController> createMarkdownLiveController(const QString &initialText,
                                                                     bool paused = false);

} // namespace markdown_live_controller

// Styles the raw Markdown of the description editor's document as it is typed: one block is one
// line; its styles come from markdown_live_styles, and the block state carries whether a code
// fence is open after it, so a changed fence line restyles the blocks below and nothing else.
// Sizes are logical pixels and already carry the application's text scale.
//
// Restyling the whole document (a new look, size or screen) happens at once for a short text;
// a long one is styled block by block from the top, a few milliseconds per turn of the event
// loop, so the window keeps answering while the rest follows. A paused controller styles
// nothing until it is resumed (a description is only styled while its editor shows).
class MarkdownLiveController : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // Styles `document`, which it does not own.
    explicit MarkdownLiveController(QTextDocument *document);

    void setPaused(bool paused);

    void setLook(const MarkdownLiveLook &look);
    const MarkdownLiveLook &look() const { return _look; }
    // None styles at 15.
    void setBaseFontSize(std::optional<qreal> size);
    qreal baseFontSize() const;
    // Of the editor's screen, to turn pixel sizes into the points formats carry.
    void setLogicalDpi(qreal dpi);

    // The format a style is drawn with.
    QTextCharFormat formatFor(const markdown_live_styles::LiveStyle &style) const;
    // While the controller restyles on its own (not for an edit): the document announces each
    // restyled block as a change, though its text stays the same.
    bool restyling() const { return _restyling; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QColor _colorOf(markdown_live_styles::LiveColor color, qreal alpha) const;
    friend std::unique_ptr<MarkdownLiveController>
    markdown_live_controller::createMarkdownLiveController(const QString &, bool);

    void _restyle();
    void _styleSlice(int budgetMs);

    MarkdownLiveLook _look;
    std::optional<qreal> _baseFontSize;
    qreal _logicalDpi = 96;
    bool _paused = false;
    bool _restyleWanted = false;
    bool _restyling = false;
    // At the next block of a running restyle, or null. A cursor, unlike a block number, moves
    // with the edits made between slices.
    QTextCursor _next;
    QTimer *_slices;
};
