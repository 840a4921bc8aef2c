/*
 * Keeps a plain text editor to a single row of fixed height. Text from setText() or from a paste
 * or drop goes through withoutLineBreaks() first, and Enter is handed on to the parent. The height
 * follows from the font, so changeEvent() sets it again when the font changes, and a document
 * given to showDocument() gets the margin and font anew.
 */
#include "capture/quick_capture_line.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

QuickCaptureLine::QuickCaptureLine(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    _fitHeight();
}

void QuickCaptureLine::showDocument(QTextDocument *document)
{
    setDocument(document);
    document->setDocumentMargin(0);
    document->setDefaultFont(font());
}

QString QuickCaptureLine::withoutLineBreaks(QString text)
{
    // The pair goes first: "a\r\nb" gives "a b", where the single replacements alone would leave
    // two blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const char16_t c : {u'\n', u'\r', u'\u2028', u'\u2029', u'\v', u'\f'})
        text.replace(QChar(c), QChar(u' '));
    return text;
}

void QuickCaptureLine::setText(const QString &text, qsizetype cursor)
{
    const QString clean = withoutLineBreaks(text);
    // An equal text is not set again, since setPlainText() would drop the undo history.
    if (clean != toPlainText())
        setPlainText(clean);
    QTextCursor c = textCursor();
    // Checked against the cleaned text, which is one character shorter for each \r\n in the text
    // passed in.
    c.setPosition(int(cursor < 0 || cursor > clean.size() ? clean.size() : cursor));
    setTextCursor(c);
}

QSize QuickCaptureLine::sizeHint() const
{
    return QSize(QPlainTextEdit::sizeHint().width(), minimumSizeHint().height());
}

QSize QuickCaptureLine::minimumSizeHint() const
{
    // Rounded up, so that a font height of 19.2 gets 20 pixels.
    const int line = int(std::ceil(QFontMetricsF(font()).height()));
    return QSize(40, line + 2 * frameWidth() + contentsMargins().top() +
                         contentsMargins().bottom() + 4);
}

void QuickCaptureLine::_fitHeight()
{
    setFixedHeight(minimumSizeHint().height());
}

void QuickCaptureLine::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        _fitHeight();
}

void QuickCaptureLine::keyPressEvent(QKeyEvent *event)
{
    // The window decides what Enter does; the line itself never breaks.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool QuickCaptureLine::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void QuickCaptureLine::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText())
        insertPlainText(withoutLineBreaks(source->text()));
}
