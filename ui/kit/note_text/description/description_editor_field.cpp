#include "note_text/description/description_editor_field.h"

#include "note_text/reading/wrap_mode.h"

#include "note_text/live/markdown_live_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInset = 12;
constexpr qreal kEditorRadius = 12;
constexpr qreal kBorder = 1;
constexpr qreal kFocusedBorder = 1.2;
constexpr qreal kEditorLineHeight = 1.55; // the live styling's
constexpr qreal kEditorHintAlpha = 0.7;
// Many screens of text.
constexpr int kLongText = 20'000;
// An insert longer than this may hold a word too long to break at its boundaries.
constexpr int kLongestWord = 1'000;
// A paragraph longer than this keeps what its layout found (script runs, break positions,
// glyphs) until its text changes.
constexpr int kCachedParagraph = 4'000;

enum class Shortcut { None, Bold, Italic, Underline, Link };

// Exactly Ctrl or exactly Meta (Cmd and Ctrl on a Mac) with B, I, U or K.
Shortcut shortcutOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier |
                                                            Qt::AltModifier | Qt::ShiftModifier);
    if (held != Qt::ControlModifier && held != Qt::MetaModifier)
        return Shortcut::None;
    switch (event.key()) {
    case Qt::Key_B:
        return Shortcut::Bold;
    case Qt::Key_I:
        return Shortcut::Italic;
    case Qt::Key_U:
        return Shortcut::Underline;
    case Qt::Key_K:
        return Shortcut::Link;
    default:
        return Shortcut::None;
    }
}

} // namespace

namespace {

// Lets the field choose how the text wraps before a pasted or dropped text is laid out: a word
// of many thousand characters laid out at word boundaries takes the square of its length.
class PastingEdit : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

    std::function<void(const QString &)> beforeInsert;

protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        if (beforeInsert && source->hasText() && source->text().size() > kLongestWord)
            beforeInsert(toPlainText() + source->text());
        QTextEdit::insertFromMimeData(source);
    }
};

} // namespace

DescriptionEditorField::DescriptionEditorField(MarkdownLiveController &controller, QWidget *parent)
    : QWidget(parent)
    , _controller(controller)
    , _edit(new PastingEdit(this))
{
    static_cast<PastingEdit *>(_edit)->beforeInsert = [this](const QString &text) {
        _followWrap(text);
    };
    _edit->setObjectName(QStringLiteral("descriptionEditor"));
    _edit->setAcceptRichText(false);
    _edit->setFrameShape(QFrame::NoFrame);
    _edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _edit->setTabChangesFocus(true);
    _edit->viewport()->setAutoFillBackground(false);
    _edit->installEventFilter(this);
    setFocusProxy(_edit);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->addWidget(_edit);

    // Restyling and block formats announce changes too; only a different text counts.
    connect(_edit, &QTextEdit::textChanged, this, [this] {
        // A restyle announces every block it styles; reading the whole text for each would
        // take the square of a long text's lines.
        if (_settingText || !_loaded || _controller.restyling())
            return;
        QString now = text();
        if (now == _lastText)
            return;
        _lastText = std::move(now);
        _followWrap(_lastText);
        if (onChanged)
            onChanged();
    });
    connect(_edit, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!_settingText && _loaded)
            _selectionValid = true;
        _followCaretSoon();
    });
    _lastText = text();
}

void DescriptionEditorField::_load()
{
    if (_loaded)
        return;
    _loaded = true;
    QTextDocument *document = _controller.document();
    // Line heights go in as edits of every block: unstyled, the styling follows once shown.
    _controller.setPaused(true);
    // Chosen before the document arrives, since taking it lays it out.
    const QString raw = document->toRawText();
    const QTextOption::WrapMode wrap = wrap_mode::wrapModeFor(raw);
    _edit->setWordWrapMode(wrap);
    if (_unshaped != (raw.size() > kLongText)) {
        _unshaped = !_unshaped;
        _applyFont();
    }
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(wrap);
    document->setDefaultTextOption(option);
    document->setDocumentMargin(0);
    document->setDefaultFont(_edit->font());
    // An editor that scrolls a text taller than itself keeps its bar: one that appears after
    // the first layout narrows the text and lays all of it out again.
    if (_expands && document->characterCount() > kLongText)
        _edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _applyLineHeights();
    _keepLongLayouts(0, document->characterCount());
    _settingText = true;
    _edit->setDocument(document);
    _settingText = false;
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { _keepLongLayouts(position, position + added); });
    updateGeometry();
    if (const auto pending = std::exchange(_pendingSelection, std::nullopt))
        setSelection(pending->first, pending->second);
}

// Qt drops a paragraph's layout data once it is laid out, so placing the caret and drawing it
// after each key would find the script runs and break positions of the whole paragraph again.
void DescriptionEditorField::_keepLongLayouts(int from, int to)
{
    QTextDocument *document = _controller.document();
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() > kCachedParagraph)
            block.layout()->setCacheEnabled(true);
    }
}

void DescriptionEditorField::showEvent(QShowEvent *event)
{
    _load();
    _controller.setPaused(false);
    QWidget::showEvent(event);
}

void DescriptionEditorField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _followCaretSoon();
}

// Once the page has laid out the field's new height and its scroll range: sooner, the caret's
// line would be measured against the old ones.
void DescriptionEditorField::_followCaretSoon()
{
    if (_caretFollowPending || !_edit->hasFocus())
        return;
    _caretFollowPending = true;
    QTimer::singleShot(0, this, [this] {
        _caretFollowPending = false;
        _followCaret();
    });
}

// A field that grows with its text leaves the scrolling to the page around it: the page shows
// the caret's line, as the editor itself would.
void DescriptionEditorField::_followCaret()
{
    if (!_edit->hasFocus())
        return;
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        // The page's content takes the field's new height now: the scroll area hears of it
        // only from its own layout requests, not from those of what it shows.
        if (area->widgetResizable()) {
            if (QLayout *content = area->widget()->layout())
                content->activate();
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(area, &request);
        }
        const QRect caret = _edit->cursorRect();
        const QPoint centre = _edit->viewport()->mapTo(area->widget(), caret.center());
        area->ensureVisible(centre.x(), centre.y(), 0, caret.height() / 2 + kInset);
        return;
    }
}

void DescriptionEditorField::hideEvent(QHideEvent *event)
{
    _controller.setPaused(true);
    QWidget::hideEvent(event);
}

void DescriptionEditorField::setLines(bool expands, int minLines, std::optional<int> maxLines,
                                      qreal fontSize)
{
    _expands = expands;
    _minLines = minLines;
    _maxLines = maxLines;
    _fontSize = fontSize;
    _applyFont();
    _controller.setLogicalDpi(logicalDpiY());
    _controller.setBaseFontSize(fontSize);
    setSizePolicy(QSizePolicy::Preferred,
                  expands ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    // The least height is the size hints' (below), not a fixed minimum: one would stand in for
    // them, and a page that scrolls would hold the field at its first lines.
    setMinimumHeight(0);
    _leastHeight = expands ? 0 : _heightOfLines(minLines);
    setMaximumHeight(!expands && maxLines ? _heightOfLines(*maxLines) : QWIDGETSIZE_MAX);
    updateGeometry();
}

void DescriptionEditorField::setPlaceholder(const QString &placeholder)
{
    _edit->setPlaceholderText(placeholder);
}

void DescriptionEditorField::setLook(const Look &look)
{
    _look = look;
    QPalette palette = _edit->palette();
    palette.setColor(QPalette::Text, look.text);
    palette.setColor(QPalette::Base, Qt::transparent);
    QColor hint = look.muted;
    hint.setAlphaF(float(kEditorHintAlpha));
    palette.setColor(QPalette::PlaceholderText, hint);
    _edit->setPalette(palette);
    update();
}

int DescriptionEditorField::_heightOfLines(int lines) const
{
    return int(std::ceil(lines * _fontSize * kEditorLineHeight)) + 2 * kInset;
}

// Blocks carry the styling's line height; a block split off by Enter inherits its format.
void DescriptionEditorField::_applyLineHeights()
{
    // Not an edit the user could undo.
    QTextDocument *document = _controller.document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(kEditorLineHeight * 100, QTextBlockFormat::ProportionalHeight);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
}

QString DescriptionEditorField::text() const
{
    // The raw text: toPlainText() would turn no-break spaces into blanks.
    QString raw = _controller.document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

// Replaces only what differs, as one step the user can undo; new blocks take the line height of
// the block they split.
void DescriptionEditorField::setText(const QString &text)
{
    const QString old = this->text();
    _settingText = true;
    if (old != text) {
        _followWrap(text);
        const qsizetype shorter = std::min(old.size(), text.size());
        qsizetype prefix = 0;
        while (prefix < shorter && old[prefix] == text[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
            ++suffix;
        QTextCursor cursor(_controller.document());
        cursor.setPosition(int(prefix));
        cursor.setPosition(int(old.size() - suffix), QTextCursor::KeepAnchor);
        cursor.insertText(text.mid(prefix, text.size() - prefix - suffix));
    }
    _lastText = this->text();
    _followWrap(_lastText);
    _selectionValid = false;
    _pendingSelection.reset();
    _settingText = false;
}

void DescriptionEditorField::_followWrap(const QString &text)
{
    _setWrap(wrap_mode::wrapModeFor(text));
    if (const bool unshaped = text.size() > kLongText; unshaped != _unshaped) {
        _unshaped = unshaped;
        _applyFont();
    }
}

// A long text is laid out without the font's shaping (ligatures and contextual forms) where
// its script needs none: a typed key lays its whole paragraph out again, and shaping was the
// larger part of that.
void DescriptionEditorField::_applyFont()
{
    QFont f = _edit->font();
    f.setPointSizeF(_fontSize * 72.0 / logicalDpiY());
    f.setWeight(QFont::Normal);
    const int others = f.styleStrategy() & ~QFont::PreferNoShaping;
    f.setStyleStrategy(QFont::StyleStrategy(_unshaped ? others | QFont::PreferNoShaping : others));
    _edit->setFont(f);
    _controller.document()->setDefaultFont(f);
}

void DescriptionEditorField::_setWrap(QTextOption::WrapMode mode)
{
    if (_edit->wordWrapMode() != mode)
        _edit->setWordWrapMode(mode);
    // Before the editor takes the document, the document's own option is the one it lays out by.
    QTextDocument *document = _controller.document();
    if (document->defaultTextOption().wrapMode() != mode) {
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(mode);
        document->setDefaultTextOption(option);
    }
}

int DescriptionEditorField::selectionStart() const
{
    if (_pendingSelection)
        return _pendingSelection->first;
    return _selectionValid ? _edit->textCursor().anchor() : -1;
}

int DescriptionEditorField::selectionEnd() const
{
    if (_pendingSelection)
        return _pendingSelection->second;
    return _selectionValid ? _edit->textCursor().position() : -1;
}

void DescriptionEditorField::setSelection(int base, int extent)
{
    // A field not shown yet takes its text when it shows, at its own width: taken now, a long
    // text would be laid out at another width first, and again when it shows.
    if (!_loaded && !isVisible()) {
        _pendingSelection = {base, extent};
        _selectionValid = true;
        return;
    }
    _load();
    QTextCursor cursor = _edit->textCursor();
    cursor.setPosition(base);
    cursor.setPosition(extent, QTextCursor::KeepAnchor);
    _edit->setTextCursor(cursor);
    _selectionValid = true;
}

bool DescriptionEditorField::hasFocus() const
{
    return _edit->hasFocus();
}

void DescriptionEditorField::requestFocus()
{
    _load();
    if (!_selectionValid)
        setSelection(int(text().size()), int(text().size()));
    _edit->setFocus(Qt::OtherFocusReason);
}

void DescriptionEditorField::clearFocus()
{
    _edit->clearFocus();
}

QSize DescriptionEditorField::sizeHint() const
{
    const int content = int(std::ceil(_edit->document()->size().height())) + 2 * kInset;
    return {QWidget::sizeHint().width(),
            std::clamp(content, _leastHeight, std::max(_leastHeight, maximumHeight()))};
}

// A page that scrolls (the detail panel's) gives its content no more than this: a field that
// grows with its text asks for all of it, up to its maximum, or it would scroll inside the page.
QSize DescriptionEditorField::minimumSizeHint() const
{
    return {0, _expands ? 0 : sizeHint().height()};
}

bool DescriptionEditorField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed before any shortcut of the page or window sees it.
        if (shortcutOf(static_cast<QKeyEvent &>(*event)) != Shortcut::None) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        if (static_cast<QKeyEvent &>(*event).matches(QKeySequence::Paste) && onPictureRefused) {
            const QMimeData *pasted = QGuiApplication::clipboard()->mimeData();
            if (pasted && pasted->hasImage() && !pasted->hasText()) {
                onPictureRefused();
                return true;
            }
        }
        const std::function<void()> *action = nullptr;
        switch (shortcutOf(static_cast<QKeyEvent &>(*event))) {
        case Shortcut::Bold:
            action = &onBold;
            break;
        case Shortcut::Italic:
            action = &onItalic;
            break;
        case Shortcut::Underline:
            action = &onUnderline;
            break;
        case Shortcut::Link:
            action = &onLink;
            break;
        case Shortcut::None:
            return false;
        }
        if (*action)
            (*action)();
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        if (event->type() == QEvent::FocusIn)
            _followCaretSoon();
        if (onFocusChanged)
            onFocusChanged();
        break;
    default:
        break;
    }
    return false;
}

void DescriptionEditorField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = _edit->hasFocus();
    const qreal border = focused ? kFocusedBorder : kBorder;
    QColor borderColor = focused ? _look.accent : _look.border;
    if (!borderColor.isValid())
        borderColor = palette().color(QPalette::Mid);
    painter.setPen(QPen(borderColor, border));
    painter.setBrush(_look.fill.isValid() ? _look.fill : palette().color(QPalette::Base));
    const qreal half = border / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kEditorRadius,
                            kEditorRadius);
}
