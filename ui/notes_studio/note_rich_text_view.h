#pragma once

#include <QColor>
#include <QTextEdit>

#include <functional>
#include <optional>

class NoteImageEmbed;
class NoteRichTextController;
class NoteTextHighlighter;

// A new controller for a note's stored text: its document read by the note codec, the caret at
// offset 0, no undo history.
NoteRichTextController *createNoteRichTextController(const QString &markdown,
                                                     QObject *parent = nullptr);

// The note's editing area: Qt's text editor over the controller's document. It paints headings,
// code and links from the look without touching the document's formats, draws the quote bars
// and code boxes behind the text, and takes what the note format cannot store out of every
// paste. Ctrl (or Meta) with B, I and K, and with Shift+E, are its own while it has the focus.
class NoteRichTextView : public QTextEdit
{
    Q_OBJECT

public:
    struct Look
    {
        QColor text;
        QColor accent;
        QColor note;
        QString fontFamily;
        QString monospaceFamily;
        qreal baseSize = 15; // logical pixels, with the text scale

        bool operator==(const Look &) const = default;
    };

    enum class Key { Bold, Italic, Link, Checklist };

    // The MIME type of copied note text (its stored form), read back by a paste in any note.
    static inline const QString noteMimeType = QStringLiteral("application/x-wexo-note");

    explicit NoteRichTextView(NoteRichTextController *controller, QWidget *parent = nullptr);
    ~NoteRichTextView() override;

    NoteRichTextController *controller() const { return _controller; }
    // Shows another controller's document; the old one is the caller's to release.
    void setController(NoteRichTextController *controller);
    void setLook(const Look &look);
    const Look &look() const { return _look; }
    // Inset of the text inside the view, logical pixels.
    void setInset(int horizontal, int vertical);

    // A key of the editor pressed while the view has the focus.
    std::function<void(Key key)> onKey;
    // A link the user asked to open (Ctrl or Meta and a click on it).
    std::function<void(const QString &address)> onLaunchLink;
    // Pasted or dropped data that holds a picture or files; true when it was taken as such.
    std::function<bool(const QMimeData *source)> onPictures;

    // Shows the document's image lines; the view does not own it. A click on an image goes to
    // its tap().
    void setImageEmbed(NoteImageEmbed *embed);
    NoteImageEmbed *imageEmbed() const { return _images; }
    // The image under a point of the viewport: its source and alt text.
    struct ImageAt
    {
        QString source;
        QString alt;
        QRectF box; // viewport coordinates
    };
    std::optional<ImageAt> imageAt(const QPoint &viewportPoint) const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void _applyLook();
    QTextBlock _markerBlockAt(const QPoint &viewportPoint) const;

    void _registerImages();

    NoteRichTextController *_controller = nullptr;
    NoteImageEmbed *_images = nullptr;
    std::optional<QString> _imagePressed;
    NoteTextHighlighter *_highlighter;
    Look _look;
    bool _syncing = false;
    bool _markerPressed = false;
};
