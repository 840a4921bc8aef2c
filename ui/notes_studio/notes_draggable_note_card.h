#pragma once

#include "notes_studio/notes_note_card.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

class QMimeData;
class QWidget;

// A note card that can be dragged onto a folder: the drag carries the note's id in a type of the
// program's own, and under the pointer the card at 0.9 opacity, raised, held where it was
// grabbed. The card left in place shows at 0.3 opacity meanwhile (the flow paints it so).
class NotesDraggableNoteCard
{
public:
    static inline const QString mimeType = QStringLiteral("application/x-wexo-note-id");
    static constexpr qreal placeOpacity = 0.3;
    static constexpr qreal pointerOpacity = 0.9;
    // The margin of the picture around the card (room for the shadow).
    static constexpr int pictureMargin = 10;

    static QMimeData *mimeDataFor(const Node &note);
    // The dragged note's id; empty for any other drag.
    static QString noteIdOf(const QMimeData *data);

    // The picture under the pointer: the card at 0.9 opacity with its raised shadow around it.
    static QPixmap dragPicture(const NotesNoteCard &card, const NotesCardLook &look,
                               qreal pixelRatio);

    // Runs the drag from the source until it ends (a nested event loop); `grab` is the point of
    // the card where the pointer took it.
    static void drag(QWidget *source, const NotesNoteCard &card, const NotesCardLook &look,
                     QPoint grab);
};
