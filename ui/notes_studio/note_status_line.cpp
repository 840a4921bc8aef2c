/*
 * Shows a word count and a hint in two labels, both filled by one refresh. The setters store the
 * text or the translator and then refresh, so a change of language also rewrites the count around
 * the same number.
 */
#include "notes_studio/note_status_line.h"

#include "look/kit_look.h"
#include "markdown/markdown_editing.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr qreal kStatusTextSize = 11;

} // namespace

NoteStatusLine::NoteStatusLine(QWidget *parent)
    : QWidget(parent)
    , _count(new QLabel(this))
    , _hint(new QLabel(this))
{
    // Translated strings are shown literally, even if they contain something that looks like
    // markup.
    for (QLabel *label : {_count, _hint})
        label->setTextFormat(Qt::PlainText);
    _count->setObjectName(QStringLiteral("noteWordCount"));
    _hint->setObjectName(QStringLiteral("noteShortcutHint"));
    _hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_count);
    // The stretch takes the spare width and keeps the labels at opposite ends.
    row->addStretch(1);
    row->addWidget(_hint);
    _refresh();
}

void NoteStatusLine::setMarkdown(const QString &markdown)
{
    // Counting goes through the whole text, so an unchanged note skips it.
    if (markdown == _markdown)
        return;
    _markdown = markdown;
    _refresh();
}

void NoteStatusLine::setLook(const QColor &colour, qreal textScale, const Translator &texts)
{
    // Stored before the refresh below, which words both labels with it.
    _texts = texts;
    for (QLabel *label : {_count, _hint}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
        QFont font = label->font();
        font.setPixelSize(kit_look::scaled(kStatusTextSize, textScale));
        label->setFont(font);
    }
    _refresh();
}

QString NoteStatusLine::wordCountText() const
{
    return _count->text();
}

QString NoteStatusLine::hintText() const
{
    return _hint->text();
}

void NoteStatusLine::_refresh()
{
    _count->setText(_texts(QStringLiteral("note_word_count"),
                           {{QStringLiteral("count"),
                             QString::number(markdown_editing::countMarkdownWords(_markdown))}}));
    _hint->setText(_texts(QStringLiteral("note_shortcut_hint")));
}
