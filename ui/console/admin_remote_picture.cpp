/*
 * Fetches a picture in the background and paints it, or an icon in its place. setAddress clears
 * the image, moves the state to Empty or Loading and, for a non-empty address, starts a coroutine
 * that awaits load(). load() fetches, limits and decodes, and a result without an image becomes
 * Broken. A newer address does not cancel older loads, so several may run at once, and the counter
 * _loads decides whose result counts.
 */
#include "console/admin_remote_picture.h"

#include "attachments/kit_image_loader.h"
#include "console/admin_console_look.h"
#include "icons/icon_painter.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <memory>

AdminRemotePicture::AdminRemotePicture(Icon emptyIcon, qreal radius, QWidget *parent)
    : KitWidget(parent)
    , _emptyIcon(emptyIcon)
    , _radius(radius)
{}

void AdminRemotePicture::_setState(State state)
{
    const bool changed = _state != state;
    _state = state;
    update();
    // The state is stored before the signal goes out, so a slot that asks state() gets the new
    // one.
    if (changed)
        emit stateChanged(state);
}

void AdminRemotePicture::setAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    // This also means that a failed address is not tried again until another one has been set.
    if (trimmed == _address)
        return;
    _address = trimmed;
    _image = QImage();
    // Counted up for an empty address too, so that a load still running cannot put its picture
    // back after clearing.
    const quint64 number = ++_loads;
    if (trimmed.isEmpty()) {
        _setState(State::Empty);
        return;
    }
    _setState(State::Loading);
    QPointer<AdminRemotePicture> self(this);
    // The lambda object is gone once this statement ends, so the coroutine takes what it needs as
    // parameters, which live in its frame; captures would dangle. The QPointer turns null if the
    // widget is destroyed during the wait.
    [](QPointer<AdminRemotePicture> picture, QUrl url, quint64 number) -> QCoro::Task<> {
        const std::optional<QImage> image = co_await load(url);
        // Only the newest address shows: typing runs many loads.
        if (!picture || number != picture->_loads)
            co_return;
        if (image)
            picture->_image = *image;
        picture->_setState(image ? State::Shown : State::Broken);
    }(self, QUrl(trimmed, QUrl::StrictMode), number);
}

QCoro::Task<std::optional<QImage>> AdminRemotePicture::load(QUrl url)
{
    const QString scheme = url.scheme().toLower();
    // A file or other address could read what is on this machine.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;
    QNetworkRequest request(url);
    // Redirects may go from http to https but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(kit_image_loader::network().get(request));
    QNetworkReply *raw = reply.get();
    bool tooLarge = false;
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
                     [raw, &tooLarge](qint64 received, qint64 total) {
                         // The total is -1 when the length is not known, so the received count is
                         // checked as well.
                         if (received > maxBytes || total > maxBytes) {
                             tooLarge = true;
                             raw->abort();
                         }
                     });
    co_await raw;
    if (tooLarge || raw->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    QByteArray bytes = raw->readAll();
    if (bytes.size() > maxBytes)
        co_return std::nullopt;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Decoded no larger than a wide dialog needs.
    const QSize scaled = kit_image_loader::fittedSize(reader.size(), QSize(1600, 1600));
    // The size must be set before read(), which then delivers the picture at that size; without a
    // valid one it is decoded at its own size.
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    const QImage image = reader.read();
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}

void AdminRemotePicture::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath clip;
    clip.addRoundedRect(box, _radius, _radius);
    p.setClipPath(clip);
    if (_state == State::Shown && !_image.isNull()) {
        // Cover: the picture fills the box, cut at its longer side.
        const QSizeF size =
            QSizeF(_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 400 x 200 picture in a 100 x 100 box is scaled to 200 x 100 and starts at x = 50 - 100
        // = -50; the clip cuts both sides.
        const QRectF target(box.center().x() - size.width() / 2,
                            box.center().y() - size.height() / 2, size.width(), size.height());
        p.drawImage(target, _image);
        return;
    }
    p.fillRect(box, admin_console_look::faintBorder(kit));
    // The icon is at most 20 wide, with 4 free on each side: a box 24 high and no narrower gives
    // 16, and one of 8 or less shows no icon.
    const qreal side = std::min<qreal>(20, std::min(box.width(), box.height()) - 8);
    const Icon icon = _state == State::Broken ? Icon::BrokenImage : _emptyIcon;
    if (side > 0)
        icon_painter::paint(
            p, icon, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
            kit.muted);
}
