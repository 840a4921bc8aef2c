#pragma once

#include "note_text/reading/formatted_text_images.h"

#include <QPointer>
#include <QWidget>

class NoteImageEmbed;
class NoteImageHost;

// A note's pictures where its body is read but not edited (the detail panel, the zoom window):
// the same pictures as the note editor shows, from the same host, and a click previews a stored
// one or opens a web one.
class NoteFormattedImages : public FormattedTextImages
{
    Q_OBJECT

public:
    explicit NoteFormattedImages(NoteImageHost *host, QObject *parent = nullptr);

    QSizeF imageSize(const QString &source, qreal availableWidth) override;
    void paintImage(QPainter &painter, const QRectF &box, const QString &source) override;
    void openImage(QWidget *from, const QString &source, const QString &alt) override;

private:
    void _followLook();

    NoteImageHost *_host;
    NoteImageEmbed *_embed;
    QPointer<QWidget> _from;
};
