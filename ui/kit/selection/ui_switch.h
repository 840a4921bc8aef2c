#pragma once

#include "look/kit_motion.h"
#include "look/kit_widget.h"

#include <functional>
#include <optional>

// An on/off switch: a rounded track and a white disc that slides to the right when on. A click,
// Space or Enter flips it and reports the new value once. Drawn at a scale of the full 26 × 15
// track, centred in a box at least 26 high.
class UiSwitch : public KitWidget
{
    Q_OBJECT

public:
    static constexpr QSizeF trackSize{26, 15};
    static constexpr qreal boxHeight = 26;

    // The track's fill: the colour when on, the muted colour faintly when off.
    static QColor trackFill(bool on, const QColor &colour, const KitLook &look);
    // The track with its disc `share` of the way from off (0) to on (1); shared with the chips
    // that carry a small switch.
    static void paintTrack(QPainter &painter, const QRectF &track, const QColor &fill, qreal share);

    // Without a colour the switch takes the accent.
    UiSwitch(bool on, std::function<void(bool on)> onChanged, qreal scale = 1.0,
             std::optional<QColor> colour = {}, QWidget *parent = nullptr);

    bool isOn() const { return _on; }
    // Sets the value shown without reporting it.
    void setOn(bool on);
    void setColour(std::optional<QColor> colour);
    // How far the disc has moved towards on: 0 off, 1 on.
    qreal onShare() const { return _share->value(); }
    QRectF trackBox() const;
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    bool _on;
    std::function<void(bool)> _onChanged;
    qreal _scale;
    std::optional<QColor> _colour;
    KitTween *_share;
};
