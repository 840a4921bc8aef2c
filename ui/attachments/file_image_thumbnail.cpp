/*
 * Shows a stored file's picture in a rounded frame, going from path to signed address to decoded
 * image. _load takes a cached address when there is one, otherwise _resolve asks for it; both lead
 * to _loadImage, which stores the picture and emits settled. The tasks run on after the call that
 * started them, so after its wait each compares its argument with the current member and drops a
 * late answer. Painting and the size hints share frameSize, so the layout changes when the picture
 * arrives.
 */
#include "attachments/file_image_thumbnail.h"

#include "attachments/file_addresses.h"
#include "attachments/kit_image_loader.h"
#include "icons/icon_painter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int placeholderWidth = 160;
constexpr int placeholderHeight = 96;
// Pictures are decoded for this width at most; the cards are narrower.
constexpr int decodeWidth = 720;

} // namespace

FileImageThumbnail::FileImageThumbnail(QString path, std::function<void()> onTap, int maxHeight,
                                       FileAddresses &addresses, QWidget *parent)
    : QWidget(parent)
    , _path(std::move(path))
    , _onTap(std::move(onTap))
    , _maxHeight(maxHeight)
    , _addresses(addresses)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    kit_colors::follow(this, [this](const KitColors &colors, const Translator &) {
        _colors = colors;
        update();
    });
    _load();
}

void FileImageThumbnail::setPath(const QString &path)
{
    if (path == _path)
        return;
    // The new path and the cleared address make running requests for the old picture give up, so
    // both are set before _load starts another.
    _path = path;
    _failed = false;
    _address.reset();
    _image.reset();
    _load();
    updateGeometry();
    update();
}

void FileImageThumbnail::_load()
{
    _address = _addresses.cachedSignedUrl(_path);
    if (_address)
        _loadImage(*_address);
    else if (!_path.trimmed().isEmpty())
        _resolve(_path);
}

QCoro::Task<> FileImageThumbnail::_resolve(QString path)
{
    const QPointer<FileImageThumbnail> self(this);
    std::optional<QString> answer = co_await _addresses.signedUrl(path);
    // The widget may be gone after the wait, so self is tested before any member is read.
    if (!self || path != _path)
        co_return;
    _address = answer;
    _failed = !answer.has_value();
    update();
    if (_failed) {
        emit settled();
        co_return;
    }
    co_await _loadImage(*answer);
}

QCoro::Task<> FileImageThumbnail::_loadImage(QString address)
{
    const QPointer<FileImageThumbnail> self(this);
    std::optional<QImage> image =
        co_await kit_image_loader::load(QUrl(address), decodeBound(_maxHeight));
    if (!self || _address != address)
        co_return;
    _image = std::move(image);
    updateGeometry();
    update();
    emit settled();
}

QSize FileImageThumbnail::decodeBound(int maxHeight)
{
    // A maximum height of 200 gives a bound of 720 by 400.
    return QSize(decodeWidth, maxHeight * 2);
}

QSize FileImageThumbnail::frameSize(int availableWidth) const
{
    // Without a picture the frame is at most 160 by 96: a width of 100 and a maximum height of 80
    // give 100 by 80, and a negative width counts as 0.
    if (!_image || _image->isNull())
        return {std::min(placeholderWidth, std::max(availableWidth, 0)),
                std::min(placeholderHeight, _maxHeight)};
    // Smaller where the room is smaller, never larger than the picture itself: a small picture
    // blown up only blurs.
    return kit_image_loader::fittedSize(_image->size(),
                                        QSize(std::max(availableWidth, 1), _maxHeight));
}

QSize FileImageThumbnail::sizeHint() const
{
    return frameSize(decodeWidth);
}

int FileImageThumbnail::heightForWidth(int width) const
{
    return frameSize(width).height();
}

void FileImageThumbnail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintInto(p, QRectF(rect()));
}

void FileImageThumbnail::paintInto(QPainter &p, const QRectF &area) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QSize frame = frameSize(int(area.width()));
    // The frame keeps to the left edge and is centred vertically: 60 px of frame in a 100 px area
    // start 20 px down.
    const QRectF box(QPointF(area.left(), area.top() + (area.height() - frame.height()) / 2.0),
                     QSizeF(frame));
    QPainterPath clip;
    clip.addRoundedRect(box, 10, 10);
    p.save();
    p.setClipPath(clip);
    if (_image && !_image->isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, *_image);
    } else {
        const QRectF icon(box.center() - QPointF(10, 10), QSizeF(20, 20));
        icon_painter::paint(p, _failed ? Icon::BrokenImage : Icon::Image, icon,
                            KitColors::alpha(_colors.muted, 0.6));
    }
    p.restore();
    p.setPen(QPen(_colors.divider, 1));
    p.setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the 1 px line wholly inside the box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.restore();
}

void FileImageThumbnail::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the widget cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}
