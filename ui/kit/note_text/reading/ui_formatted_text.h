#pragma once

#include "markdown/formatted_line.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class FormattedTextImages;
class QPainter;
class UrlOpener;

// The colours and code family formatted text is drawn with, fed from the theme: text is the
// on-surface colour, muted the on-surface-variant one (quotes), accent the primary accent (links,
// list labels, the quote bar). An invalid colour falls back to the widget's palette, an empty
// family to the bundled code font.
struct FormattedTextLook
{
    QColor text;
    QColor muted;
    QColor accent;
    QString monospaceFamily;
};

// Shows a Markdown text read-only, as the parser reads it: headings larger and bold, bullets and
// numbers with an accent label, quotes behind a bar, inline styles and links that open through the
// URL opener. A note's body (setNoteBody) is read as the note editor writes it: check boxes, code
// blocks, nested items and its pictures too. Each line is laid out as one paragraph; sizes are
// logical pixels. Its colours follow the kit's look provider (setLook() holds until the look
// changes); links open through the opener it is given.
//
// A long text is laid out only as far down as it is shown (and a screen more); below that its
// height is estimated until it is painted. A long paragraph is laid out in pieces of a few
// thousand characters, each piece starting where the line broken at the last one began, so it
// wraps as one; no single text layout ever holds a whole body of a hundred thousand characters.
class UiFormattedText : public QWidget
{
    Q_OBJECT

public:
    using OpenUrl = std::function<void(const QUrl &)>;

    // One entry of the laid-out column: a gap (no paragraph) or a line with its optional label.
    struct Entry
    {
        QRectF box; // the line's own box, without the 2 px below it
        const QTextLayout *paragraph = nullptr;
        const QTextLayout *label = nullptr;
        bool isQuote = false;
        bool isCode = false;
        std::optional<bool> checked;
        std::optional<FormattedImage> image;
        QRectF imageBox; // the picture inside the box, without its spacing
    };

    UiFormattedText(const QString &text, qreal baseFontSize, QWidget *parent = nullptr);
    ~UiFormattedText() override;

    const QString &text() const { return _text; }
    void setText(const QString &text);
    qreal baseFontSize() const { return _baseFontSize; }
    void setBaseFontSize(qreal size);
    void setLook(const FormattedTextLook &look);
    // Read the text as a note's body rather than a description.
    void setNoteBody(bool noteBody);
    bool noteBody() const { return _noteBody; }
    // Where a note's pictures come from; not owned. Without one picture lines show nothing.
    void setImages(FormattedTextImages *images);
    // Links do nothing until an opener is set; what it reports is ignored.
    void setUrlOpener(OpenUrl openUrl);
    void setUrlOpener(UrlOpener *opener);

    // The column laid out so far and its live link areas; `paragraph` is a line's first piece.
    qsizetype entryCount() const;
    Entry entry(qsizetype index) const;
    qsizetype linkCount() const;
    // A font's size in logical pixels on this widget (fonts carry fractional sizes in points).
    qreal pixelSizeOf(const QFont &font) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct LaidLine;
    struct Piece;
    struct Recognizer
    {
        qsizetype line;
        int start;
        int end;
        QString target;
    };
    struct Layout;

    void _followKitLook();
    void _contentChanged();
    // Lays the text out again at the current width; the previous link areas go.
    void _relayout();
    const QList<FormattedLine> &_parsedLines() const;
    Layout _begin(qreal width) const;
    // Lays out further lines (or pieces of a long one) until the column reaches `bottom` or
    // holds that many characters.
    void _extend(Layout &layout, qreal bottom,
                 qsizetype characters = std::numeric_limits<qsizetype>::max()) const;
    void _extendParagraph(Layout &layout, LaidLine &laid) const;
    // The column's height: what is laid out plus an estimate of the rest.
    qreal _heightOf(const Layout &layout) const;
    // Lays out the shown layout down to `bottom`; a grown column asks its parents again.
    void _showDownTo(qreal bottom);
    QTextCharFormat _spanFor(const FormattedSpan &span, const QFont &lineFont, const QColor &color,
                             const QColor &accent) const;
    void _openLink(const QString &target) const;
    void _disposeRecognizers();
    // The index of the link area under the point, or -1.
    qsizetype _recognizerAt(const QPointF &point) const;
    // The line whose picture lies under the point, or -1.
    qsizetype _imageAt(const QPointF &point) const;
    QFont _fontOfSize(qreal pixels, int weight) const;
    void _paintImage(QPainter &painter, const LaidLine &line) const;
    void _paintCheckBox(QPainter &painter, const QRectF &box, bool ticked,
                        const QColor &accent) const;

    QString _text;
    qreal _baseFontSize;
    FormattedTextLook _look;
    OpenUrl _openUrl;
    mutable std::optional<QList<FormattedLine>> _parsed;
    std::unique_ptr<Layout> _shown;
    // Layouts ask for the height at a width many times between changes.
    mutable QHash<int, int> _measured;
    qsizetype _pressed = -1;
    qsizetype _pressedImage = -1;
    bool _noteBody = false;
    QPointer<FormattedTextImages> _images;
};
