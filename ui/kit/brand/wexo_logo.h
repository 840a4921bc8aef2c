#pragma once

#include "brand/wexo_mark.h"

#include <QWidget>

// The product logo: the picture "assets/logo.png", else "logo.png", fitted into the height;
// without either the painted word mark on a 73.8 × 36 canvas.
class WexoLogo : public QWidget
{
    Q_OBJECT

public:
    explicit WexoLogo(int height = 36, KitAssetLookup assets = kit_assets::bundled,
                      QWidget *parent = nullptr);

    bool paintsWordMark() const { return _image.isNull(); }
    // The logo's size in logical pixels.
    QSizeF logoSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _height;
    QImage _image;
};
