#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QUrl>

#include <optional>

// A picture loaded from a web address, scaled to cover its rounded box. Only http and https
// addresses are fetched, and a picture larger than the cap is given up unread. Without an
// address it shows the empty icon on a neutral ground; when the picture cannot be loaded, the
// broken-image icon (and reports it, so an owner can say so in words).
class AdminRemotePicture : public KitWidget
{
    Q_OBJECT

public:
    enum class State { Empty, Loading, Shown, Broken };

    static constexpr qint64 maxBytes = 8 * 1024 * 1024;

    AdminRemotePicture(Icon emptyIcon, qreal radius, QWidget *parent = nullptr);

    // Loads the address (trimmed); the same address again keeps what is there.
    void setAddress(const QString &address);
    const QString &address() const { return _address; }
    State state() const { return _state; }

    // The picture at an http(s) address, or none when the address is of another kind, the
    // transfer fails or passes maxBytes, or the bytes are no picture.
    static QCoro::Task<std::optional<QImage>> load(QUrl url);

signals:
    void stateChanged(AdminRemotePicture::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _setState(State state);

    Icon _emptyIcon;
    qreal _radius;
    QString _address;
    QImage _image;
    State _state = State::Empty;
    quint64 _loads = 0;
};
