#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// The layer one window lives in: it fills the main window, dims it unless the window draws its
// own barrier, centres the window at its size hint, and takes every click so nothing beneath
// reacts. A click on the barrier or an Escape the window leaves unhandled asks to close it.
class KitWindowLayer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 220;

    KitWindowLayer(QWidget *content, bool ownBarrier, QWidget *parent);

    QWidget *content() const { return _content; }
    bool ownBarrier() const { return _ownBarrier; }
    // 0 (closed) .. 1 (open): the barrier's and the window's opacity.
    void setProgress(qreal progress);
    qreal progress() const { return _progress; }
    // The window's scale at the current progress: 0.92 .. 1.0, easing out.
    qreal scale() const;
    // While animating, the window shows as a picture; settled, as itself.
    void setAnimating(bool animating);
    // Moves to a progress over the part of the transition left; done runs when it arrives.
    void animateTo(qreal to, std::function<void()> done);

    // The layer asks its host to close it.
    std::function<void()> onDismiss;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _placeContent();

    bool _ownBarrier;
    qreal _progress = 0;
    bool _animating = false;
    QPixmap _picture;
    QPointer<QWidget> _content;
    QVariantAnimation *_transition;
    std::function<void()> _arrived;
};
