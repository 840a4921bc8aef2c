#pragma once

#include <QIconEngine>

// An icon read from its picture file at each size asked for, and not kept: the window system
// copies the pixels when a window is made, and QIcon's own engine would hold the decoded
// picture for the program's life. One picture; every mode and state shows it as it is.
class FileIconEngine : public QIconEngine
{
public:
    explicit FileIconEngine(QString fileName);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QString _fileName;
    QSize _size; // the picture's own, read from its header
};
