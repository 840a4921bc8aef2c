#pragma once

#include "look/kit_colors.h"

#include <QWidget>

#include <optional>

class FileDropHub;
class QVariantAnimation;

// The pill that tells where to drop while files are dragged over a part of the window that
// accepts none. Always present, it fades in and out (150 ms) and never takes the mouse; the
// screen places it.
class FileDropHint : public QWidget
{
    Q_OBJECT

public:
    explicit FileDropHint(FileDropHub *hub = nullptr, QWidget *parent = nullptr);

    // True while a drag is in progress and no zone is hovered.
    bool shown() const { return _shown; }
    qreal opacity() const { return _opacity; }
    QString text() const { return _text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _refresh();

    FileDropHub &_hub;
    KitColors _colors;
    QString _text;
    bool _shown = false;
    qreal _opacity = 0;
    QVariantAnimation *_fade;
    struct Measured
    {
        QString text;
        QFont font;
        QSize size;
    };
    mutable std::optional<Measured> _measured;
};
