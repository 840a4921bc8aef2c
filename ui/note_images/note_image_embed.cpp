/*
 * Turns the source string of a picture in a note into a size and a painting, loading it on first
 * use. Each source has one entry in a map, made by the first size or paint request: stored files
 * are left to a thumbnail object, web addresses go through a coroutine that downloads and decodes
 * them. Until a web picture has arrived a placeholder box stands in; the settled signal then tells
 * the owner to measure again. The text document's object interface and the direct calls of the
 * reading view share the same size and paint methods. Taps are sorted by the same prefix into
 * preview or opening an address.
 */
#include "note_images/note_image_embed.h"

#include "attachments/file_image_thumbnail.h"
#include "attachments/kit_image_loader.h"
#include "icons/icon_painter.h"
#include "note_text/note_body/note_text_document.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextDocument>

// What is known about one source. With a thumbnail set, the thumbnail is asked for state and size,
// and the other two fields are not used.
struct NoteImageEmbed::Entry
{
    // A stored picture: the thumbnail that fetches and paints it.
    std::unique_ptr<FileImageThumbnail> thumbnail;
    // A web picture.
    State state = State::Loading;
    QImage image;
};

namespace note_web_image {

// Fetches one web picture and decodes it to fit the bound. A refused address, a network error, too
// many bytes or undecodable data all give nullopt, so the caller has one failure case.
QCoro::Task<std::optional<QImage>> load(QUrl url, QSize bound)
{
    if (!NoteImageEmbed::isWebAddress(url))
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(NoteImageEmbed::webTimeoutMs);
    // Under this policy a redirect waits until redirectAllowed is emitted, which is what gives the
    // handler below its say.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(kit_image_loader::network().get(request));
    QNetworkReply *raw = reply.get();
    const QString scheme = url.scheme().toLower();
    // Addresses come from mails: a redirect may not leave the scheme it started with.
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, scheme](const QUrl &to) {
        if (to.scheme().toLower() == scheme)
            emit raw->redirectAllowed();
        else
            raw->abort();
    });
    QObject::connect(
        raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
            // Qt reports a total of -1 when the length is unknown, so the bytes received are
            // checked too. A known total over the limit stops the download early.
            if (received > NoteImageEmbed::webMaxBytes || total > NoteImageEmbed::webMaxBytes)
                raw->abort();
        });
    co_await raw;
    // An aborted reply also ends with an error, so refused redirects and oversized downloads leave
    // here.
    if (raw->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    QByteArray bytes = raw->readAll();
    // Checked again on the final data, independently of the progress signals.
    if (bytes.size() > NoteImageEmbed::webMaxBytes)
        co_return std::nullopt;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Scaling is set on the reader before reading, so the image comes out at the reduced size. If
    // no valid size results, it is read unscaled.
    const QSize scaled = kit_image_loader::fittedSize(reader.size(), bound);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}

} // namespace note_web_image

NoteImageEmbed::NoteImageEmbed(FileAddresses *addresses, QObject *parent)
    : QObject(parent)
    , _addresses(addresses)
{}

NoteImageEmbed::~NoteImageEmbed() = default;

void NoteImageEmbed::setLook(const Look &look)
{
    _look = look;
}

std::optional<QString> NoteImageEmbed::storagePath(const QString &source)
{
    if (!source.startsWith(storedPrefix))
        return std::nullopt;
    return source.mid(storedPrefix.size());
}

// Makes a file node in memory so that the ordinary file preview can show a picture which has just
// a path and a text.
Node NoteImageEmbed::previewNode(const QString &path, const QString &alt, const QDateTime &now)
{
    Node node(QStringLiteral("note-image"), alt, QStringLiteral("file"));
    node.facets = {QStringLiteral("file")};
    node.status = QStringLiteral("open");
    node.filePath = path;
    // A blank alt text falls back to the last part of the path: "a/b/cat.png" gives "cat.png".
    node.fileName = alt.trimmed().isEmpty() ? path.section(u'/', -1) : alt;
    node.recurrenceInterval = 1;
    node.recurrenceAnchor = QStringLiteral("due_date");
    node.createdAt = now;
    node.updatedAt = now;
    node.touchedAt = now;
    return node;
}

bool NoteImageEmbed::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A stored source goes to the preview and never on to the address branch, even when no preview
// callback is set.
void NoteImageEmbed::tap(const QString &source, const QString &alt)
{
    if (const std::optional<QString> path = storagePath(source)) {
        if (onPreview)
            onPreview(previewNode(*path, alt, QDateTime::currentDateTimeUtc()));
        return;
    }
    // Strict parsing rejects malformed addresses instead of repairing them. The scheme is not
    // checked here; that is left to the callback.
    const QUrl address(source.trimmed(), QUrl::StrictMode);
    if (address.isValid() && !address.isEmpty() && onOpenAddress)
        onOpenAddress(address);
}

// Finds or makes the entry for a source. Loading starts once per source, and a broken one stays
// broken for the life of this object, so repeated painting does not repeat the request.
NoteImageEmbed::Entry &NoteImageEmbed::_entry(const QString &source)
{
    std::shared_ptr<Entry> &entry = _entries[source];
    if (entry)
        return *entry;
    // The entry has to be in the map before _loadWeb() starts, since that looks it up again by
    // source.
    entry = std::make_shared<Entry>();
    if (const std::optional<QString> path = storagePath(source)) {
        if (_addresses) {
            entry->thumbnail =
                std::make_unique<FileImageThumbnail>(*path, nullptr, maxHeight, *_addresses);
            entry->thumbnail->setAttribute(Qt::WA_DontShowOnScreen);
            connect(entry->thumbnail.get(), &FileImageThumbnail::settled, this,
                    &NoteImageEmbed::imageSettled);
        } else {
            // Without file addresses a stored picture cannot be fetched, so it is marked broken at
            // once.
            entry->state = State::Broken;
        }
        return *entry;
    }
    const QUrl url(source.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        entry->state = State::Broken;
    else
        _loadWeb(source, url);
    return *entry;
}

// Both parameters are taken by value because the coroutine needs them after the caller has
// returned.
QCoro::Task<> NoteImageEmbed::_loadWeb(QString source, QUrl url)
{
    // This object may be destroyed while the download is awaited. The weak pointer shows that
    // afterwards, and the shared entry stays valid until the coroutine ends.
    const QPointer<NoteImageEmbed> self(this);
    const std::shared_ptr<Entry> entry = _entries.value(source);
    std::optional<QImage> image =
        co_await note_web_image::load(url, FileImageThumbnail::decodeBound(maxHeight));
    if (!self || !entry)
        co_return;
    if (image) {
        entry->image = std::move(*image);
        entry->state = State::Shown;
    } else {
        entry->state = State::Broken;
    }
    emit imageSettled();
}

NoteImageEmbed::State NoteImageEmbed::stateOf(const QString &source) const
{
    // Uses value() rather than _entry(), so asking for the state neither adds an entry nor starts
    // a load; an unknown source counts as loading.
    const std::shared_ptr<Entry> entry = _entries.value(source);
    if (!entry)
        return State::Loading;
    if (entry->thumbnail)
        return entry->thumbnail->showsImage() ? State::Shown
               : entry->thumbnail->failed()   ? State::Broken
                                              : State::Loading;
    return entry->state;
}

QSizeF NoteImageEmbed::boxSize(const QString &source, qreal availableWidth)
{
    Entry &entry = _entry(source);
    // At least 1, so that a line with no room yet does not give an empty or negative width.
    const int width = std::max(1, int(availableWidth));
    if (entry.thumbnail)
        return entry.thumbnail->frameSize(width);
    if (entry.state == State::Shown && !entry.image.isNull()) {
        // As large as it is, never larger, inside the line and the maximum height.
        const QSize natural = entry.image.size();
        return QSizeF(kit_image_loader::fittedSize(natural, QSize(width, maxHeight)));
    }
    // Loading and broken pictures take the same box, narrowed to the line, so a failure does not
    // move the text.
    return QSizeF(std::min(brokenWidth, width), brokenHeight);
}

QSizeF NoteImageEmbed::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const QString source = format.stringProperty(note_text_document::kImageSourceProperty);
    // Qt gives a text width of -1 when none is set; 600 stands in for it then.
    const qreal available = document && document->textWidth() > 0 ? document->textWidth() : 600;
    const QSizeF box = boxSize(source, available);
    // The height includes the spacing above and below, which drawObject() takes off again. Both
    // have to change together.
    return {box.width(), box.height() + 2 * spacing};
}

void NoteImageEmbed::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                const QTextFormat &format)
{
    const QString source = format.stringProperty(note_text_document::kImageSourceProperty);
    paint(*painter,
          QRectF(rect.left(), rect.top() + spacing, rect.width(), rect.height() - 2 * spacing),
          source);
}

void NoteImageEmbed::paint(QPainter &painter, const QRectF &box, const QString &source)
{
    Entry &entry = _entry(source);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (entry.thumbnail) {
        // Drawn straight into the text's painter: a hidden widget rendered from inside another
        // widget's paint lands in the wrong place or nowhere.
        entry.thumbnail->paintInto(painter, box);
        painter.restore();
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    if (entry.state == State::Shown) {
        // A second save keeps the rounded clip to the image alone; the outline drawn afterwards
        // would otherwise be cut by it.
        painter.save();
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, entry.image);
        painter.restore();
    } else {
        // The 24 by 24 icon is centred by stepping back 12 from the middle of the box.
        const QRectF icon(box.center() - QPointF(12, 12), QSizeF(24, 24));
        icon_painter::paint(painter, entry.state == State::Broken ? Icon::BrokenImage : Icon::Image,
                            icon, _look.muted);
    }
    painter.setPen(QPen(_look.outline, 1));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half a pixel, the outline of width 1 lies wholly inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}
