#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QWidget;

// The pictures of a note's picture lines as read-only text shows them. The kit cannot reach
// stored files; the program hands formatted text one of these. Sizes are logical pixels.
class FormattedTextImages : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The picture's box in a line of that width (it may start loading the picture).
    virtual QSizeF imageSize(const QString &source, qreal availableWidth) = 0;
    virtual void paintImage(QPainter &painter, const QRectF &box, const QString &source) = 0;
    // A click on the picture.
    virtual void openImage(QWidget *from, const QString &source, const QString &alt) = 0;

signals:
    // A picture arrived or failed: sizes may have changed.
    void imagesChanged();
};
