#pragma once

#include "board/nodes/node_list.h"
#include "look/kit_look.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The colours and texts a note card is painted with, read once per look.
struct NotesCardLook
{
    KitLook kit;
    QColor textColor;  // the title
    QColor mutedColor; // the preview and the date
    QColor note;       // folder chip, word count
    QColor accent;     // the task line
    QColor danger;     // the delete button
    bool isDark = false;
    // The card's fonts, made once per look.
    QFont chipFont;
    QFont titleFont;
    QFont taskFont;
    QFont previewFont;
    QFont countFont;
    QFont dateFont;
    qreal pixelRatio = 1.0;
    static constexpr int frameMargin = 8;

    static NotesCardLook of(const KitLook &kit, qreal pixelRatio = 1.0);
    // The card's frame (shadow, fill, border), painted at its first card: a studio that stays
    // closed holds none.
    const QPixmap &frame() const;

private:
    mutable QPixmap _frame;
};

// The plain preview, the word count and the shown day of notes, worked out once per note id and
// change time: a thousand cards repaint without reading a thousand bodies again.
class NotesCardTextCache
{
public:
    struct Texts
    {
        QString preview;
        int words = 0;
        QString date;
    };

    const Texts &textsOf(const Node &note);
    // Forgets the notes that are gone.
    void keepOnly(const QList<NodePtr> &notes);
    qsizetype size() const { return _entries.size(); }
    // How many bodies were read since the cache was made.
    int reads() const { return _reads; }

private:
    struct Entry
    {
        QDateTime updatedAt;
        Texts texts;
    };
    QHash<QString, Entry> _entries;
    int _reads = 0;
};

// One note shown as a card of 260 × 180: its folder, title, the task it belongs to, a plain
// preview, its word count and the day of its last change. A value; the flow paints it.
struct NotesNoteCard
{
    static constexpr int width = 260;
    static constexpr int height = 180;

    NodePtr note;
    QString folder;
    QString title;
    NodePtr task; // null: no task line
    // From the text cache, filled when the card is first painted (fillTexts).
    bool textsFilled = false;
    QString preview;
    int words = 0;
    QString date;
    // The preview's shown lines, laid out at the first paint.
    QStringList previewLines;

    // Where a pointer is on the card.
    enum class Part { None, Body, Delete, Task };

    // The card of a note; `task` by notes_studio_rules::noteTaskOf. The texts from the body
    // come with fillTexts, so that only cards that are shown read theirs.
    static NotesNoteCard of(const NodePtr &note, NodePtr task);
    void fillTexts(NotesCardTextCache &texts);

    // The card's parts in card coordinates (top left at 0, 0).
    static QRectF deleteRect();
    QRectF taskRect(const NotesCardLook &look) const;
    Part partAt(const QPointF &point, const NotesCardLook &look) const;

    // Paints the card at the box's top left; `hovered` tints that part. The texts must be
    // filled; the preview's lines are laid out on the first paint.
    void paint(QPainter &painter, const QPointF &topLeft, const NotesCardLook &look,
               Part hovered = Part::None);

    // The preview's text: the plain body, or "notes_studio_empty_note" without one.
    QString previewText(const Translator &texts) const;
    QString wordCountText(const Translator &texts) const;
};
