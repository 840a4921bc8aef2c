#pragma once

#include <QPlainTextEdit>

// A one-line text field that can colour ranges (a line edit cannot): it never wraps, scrolls
// sideways to the cursor, and takes no line breaks; pasted ones become blanks. Enter is left to
// the window.
class QuickCaptureLine : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit QuickCaptureLine(QWidget *parent = nullptr);

    // Shows a document made elsewhere (the colouring controller's); it must outlive the field.
    void showDocument(QTextDocument *document);

    QString text() const { return toPlainText(); }
    // Replaces the text with the cursor at `cursor` (UTF-16), at the end when out of range.
    void setText(const QString &text, qsizetype cursor = -1);
    int cursorPosition() const { return textCursor().position(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text with its line breaks turned into blanks.
    static QString withoutLineBreaks(QString text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void changeEvent(QEvent *event) override;

private:
    void _fitHeight();
};
