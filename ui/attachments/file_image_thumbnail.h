#pragma once

#include "look/kit_colors.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class FileAddresses;
class QPainter;

// A stored picture in a frame with 10 px corners, at most maxHeight logical pixels high, at the
// left of its space; a placeholder while its address is asked for or when it fails. A click
// calls onTap.
class FileImageThumbnail : public QWidget
{
    Q_OBJECT

public:
    FileImageThumbnail(QString path, std::function<void()> onTap, int maxHeight,
                       FileAddresses &addresses, QWidget *parent = nullptr);

    // The size a picture is decoded at for a thumbnail of this maximum height.
    static QSize decodeBound(int maxHeight);

    // Another path starts over with the failed flag cleared; answers for the old one are dropped.
    void setPath(const QString &path);
    QString path() const { return _path; }
    std::optional<QString> address() const { return _address; }
    bool failed() const { return _failed; }
    bool showsImage() const { return _image.has_value(); }
    // The frame's size for the current content in a space of the given width.
    QSize frameSize(int availableWidth) const;

    // Paints the frame as the widget shows it, centred in `area` of another painter's device:
    // screens that draw the picture inside their own painting (a text's picture lines).
    void paintInto(QPainter &painter, const QRectF &area) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The address request or the picture load settled.
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void _load();
    QCoro::Task<> _resolve(QString path);
    QCoro::Task<> _loadImage(QString address);

    QString _path;
    std::function<void()> _onTap;
    int _maxHeight;
    FileAddresses &_addresses;
    std::optional<QString> _address;
    bool _failed = false;
    std::optional<QImage> _image;
    KitColors _colors;
};
