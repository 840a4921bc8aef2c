#pragma once

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// How a window comes and goes: it grows from a scale about a fixed point of its box (-1..1 on
// each axis, 0 the centre) to full size along an ease-out cubic curve, and fades in over the
// first share of the time. The default is the windows' usual 220 ms from 0.92 at the centre,
// fading over the whole time.
struct KitWindowTransition
{
    int durationMs = 220;
    qreal startScale = 0.92;
    QPointF alignment;
    qreal fadeShare = 1;
    // The fade eases out (else it is linear).
    bool fadeEasesOut = false;

    // Progress 0 (closed) .. 1 (open).
    qreal scaleAt(qreal progress) const;
    qreal opacityAt(qreal progress) const;
};

// The layer one window lives in: it fills the main window, dims it unless the window draws its
// own barrier, centres the window at its size hint, and takes every click so nothing beneath
// reacts. A click on the barrier or an Escape the window leaves unhandled asks to close it.
class KitWindowLayer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 220;

    KitWindowLayer(QWidget *content, bool ownBarrier, QWidget *parent,
                   KitWindowTransition transition = {});

    QWidget *content() const { return _content; }
    bool ownBarrier() const { return _ownBarrier; }
    // 0 (closed) .. 1 (open): the barrier's and the window's opacity.
    void setProgress(qreal progress);
    qreal progress() const { return _progress; }
    // The window's scale at the current progress: from the transition's start to 1.0.
    qreal scale() const;
    const KitWindowTransition &transition() const { return _motion; }
    // While animating, the window shows as a picture; settled, as itself.
    void setAnimating(bool animating);
    // Moves to a progress over the part of the transition left; done runs when it arrives.
    void animateTo(qreal to, std::function<void()> done);

    // The layer asks its stack to close it.
    std::function<void()> onDismiss;
    // Settled, a window whose size changes keeps its top edge (as far as it fits).
    bool keepsTop = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _placeContent(bool sizeChanged = false);

    bool _ownBarrier;
    KitWindowTransition _motion;
    qreal _progress = 0;
    bool _animating = false;
    QPixmap _picture;
    QPointer<QWidget> _content;
    QVariantAnimation *_transition;
    std::function<void()> _arrived;
};
