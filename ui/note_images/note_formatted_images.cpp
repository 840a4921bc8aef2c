/*
 * Connects the reading view of a note to the embed that loads, measures and paints pictures. Size
 * and paint requests go straight to the embed; its callbacks for a click come back here and go on
 * to the host. A settled picture or a new look is reported as imagesChanged, so that the view can
 * lay out and paint again.
 */
#include "note_images/note_formatted_images.h"

#include "look/kit_look_provider.h"
#include "note_images/note_image_embed.h"
#include "note_images/note_image_host.h"
#include "urls/url_opener.h"

#include <QWidget>

NoteFormattedImages::NoteFormattedImages(NoteImageHost *host, QObject *parent)
    : FormattedTextImages(parent)
    , _host(host)
    , _embed(new NoteImageEmbed(host ? host->imageAddresses() : nullptr, this))
{
    _embed->onPreview = [this](const Node &fileNode) {
        if (_host)
            _host->previewImage(_from, fileNode);
    };
    _embed->onOpenAddress = [this](const QUrl &address) {
        UrlOpener *opener = _host ? _host->imageUrlOpener() : nullptr;
        // The address comes from the note's text, so the opener's own check decides before
        // anything is opened.
        if (opener && UrlOpener::isAllowed(address))
            opener->openExternal(address);
    };
    connect(_embed, &NoteImageEmbed::imageSettled, this, &FormattedTextImages::imagesChanged);
    _followLook();
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            &NoteFormattedImages::_followLook);
}

void NoteFormattedImages::_followLook()
{
    const KitLook &look = KitLookProvider::current().look();
    _embed->setLook({look.border(), look.muted});
    emit imagesChanged();
}

QSizeF NoteFormattedImages::imageSize(const QString &source, qreal availableWidth)
{
    return _embed->boxSize(source, availableWidth);
}

void NoteFormattedImages::paintImage(QPainter &painter, const QRectF &box, const QString &source)
{
    _embed->paint(painter, box, source);
}

void NoteFormattedImages::openImage(QWidget *from, const QString &source, const QString &alt)
{
    // Set before tap(), which calls onPreview directly and needs the widget there.
    _from = from;
    _embed->tap(source, alt);
}
