/*
 * Packs a note's id into a drag and reads it back at the drop, with a picture of the card under
 * the pointer. drag ties the parts together: mimeDataFor makes the data, which QDrag then owns,
 * dragPicture paints the card, and exec blocks until the drop or cancel.
 */
#include "notes_studio/notes_draggable_note_card.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

QMimeData *NotesDraggableNoteCard::mimeDataFor(const Node &note)
{
    auto *data = new QMimeData;
    data->setData(mimeType, note.id.toUtf8());
    return data;
}

QString NotesDraggableNoteCard::noteIdOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(mimeType))
        return {};
    return QString::fromUtf8(data->data(mimeType));
}

QPixmap NotesDraggableNoteCard::dragPicture(const NotesNoteCard &card, const NotesCardLook &look,
                                            qreal pixelRatio)
{
    const QSize size(NotesNoteCard::width + 2 * pictureMargin,
                     NotesNoteCard::height + 2 * pictureMargin);
    // Sized in device pixels but painted in logical ones: at ratio 2, 280 × 200 becomes 560 × 400.
    QPixmap picture(size * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(pointerOpacity);
    // Elevation 8: a wider, darker shadow than the card's own.
    painter.setPen(Qt::NoPen);
    const QRectF box(pictureMargin, pictureMargin, NotesNoteCard::width, NotesNoteCard::height);
    // From the widest ring inwards, with alpha 10, 13, 20 and 40; the overlap darkens the shadow
    // towards the card.
    for (int ring = 4; ring >= 1; --ring) {
        const qreal spread = ring * 2.0;
        painter.setBrush(QColor(0, 0, 0, 40 / ring));
        painter.drawRoundedRect(box.translated(0, 3).adjusted(-spread, -spread, spread, spread),
                                12 + spread, 12 + spread);
    }
    NotesNoteCard shown = card;
    shown.paint(painter, box.topLeft(), look);
    return picture;
}

void NotesDraggableNoteCard::drag(QWidget *source, const NotesNoteCard &card,
                                  const NotesCardLook &look, QPoint grab)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(mimeDataFor(*card.note));
    drag->setPixmap(dragPicture(card, look, source->devicePixelRatioF()));
    // The picture's margin shifts the card, so a grab at (30, 40) becomes (40, 50).
    drag->setHotSpot(grab + QPoint(pictureMargin, pictureMargin));
    drag->exec(Qt::MoveAction);
}
