#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// The pictures that come with the program, by asset name ("assets/logo.png"); a null image when
// there is none. Tests pass their own to see the fallbacks.
using KitAssetLookup = std::function<QImage(const QString &name)>;

namespace kit_assets {

// The program's own lookup: the asset from the kit's resources.
QImage bundled(const QString &name);

} // namespace kit_assets

// The square product mark, size × size logical pixels, in a rounded square (radius 0.22 × size).
class WexoMark : public QWidget
{
    Q_OBJECT

public:
    explicit WexoMark(int size, KitAssetLookup assets = kit_assets::bundled,
                      QWidget *parent = nullptr);

    static qreal cornerRadius(int size) { return 0.22 * size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _size;
    KitAssetLookup _assets;
    // The picture scaled to the mark at the last paint's pixel ratio: the 256-pixel asset is
    // decoded only to make it, not kept.
    QImage _picture;
    bool _looked = false;
};
