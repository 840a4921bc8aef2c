/*
 * Draws an icon by decoding its file anew for each request, keeping only the name and the
 * picture's own size. paint goes through pixmap and pixmap through actualSize, so a file whose
 * size cannot be read gives a null icon and empty pictures.
 */
#include "entry/file_icon_engine.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>

FileIconEngine::FileIconEngine(QString fileName)
    : _fileName(std::move(fileName))
    , _size(QImageReader(_fileName).size())
{}

void FileIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                           QIcon::State state)
{
    // A 32x32 rect on a device of ratio 2 asks for 64x64 pixels.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
}

QSize FileIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    // A 1024x512 picture asked for at 64x64 gives 64x32; a 16x16 one stays 16x16 rather than being
    // enlarged.
    return _size.isValid() ? _size.scaled(size, Qt::KeepAspectRatio).boundedTo(_size) : QSize();
}

QPixmap FileIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    const QSize shown = actualSize(size, mode, state);
    if (shown.isEmpty())
        return {};
    QImageReader reader(_fileName);
    if (shown != _size)
        reader.setScaledSize(shown);
    return QPixmap::fromImage(reader.read());
}

QList<QSize> FileIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return _size.isValid() ? QList<QSize>{_size} : QList<QSize>();
}

QIconEngine *FileIconEngine::clone() const
{
    return new FileIconEngine(*this);
}

QString FileIconEngine::key() const
{
    return QStringLiteral("wexo-file");
}

bool FileIconEngine::isNull()
{
    return !_size.isValid();
}
