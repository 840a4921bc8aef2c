#pragma once

#include "translator.h"

#include <QColor>
#include <QWidget>

class QLabel;

// Under the writing area: the note's word count on the left, the typing hint on the right, both
// small and muted.
class NoteStatusLine : public QWidget
{
    Q_OBJECT

public:
    explicit NoteStatusLine(QWidget *parent = nullptr);

    // The word count follows the stored text; the language and scale follow the look.
    void setMarkdown(const QString &markdown);
    void setLook(const QColor &colour, qreal textScale, const Translator &texts);

    QString wordCountText() const;
    QString hintText() const;

private:
    void _refresh();

    QLabel *_count;
    QLabel *_hint;
    QString _markdown;
    Translator _texts;
};
