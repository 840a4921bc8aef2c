#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// The layer a home-page window lives in: it fills the main window, dims it unless the window
// draws its own barrier, and takes every click so nothing beneath reacts.
class HomeModalLayer : public QWidget
{
    Q_OBJECT

public:
    HomeModalLayer(bool dark, bool ownBarrier, QWidget *parent);

    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    // 0 (closed) .. 1 (open): the barrier's and the window's opacity.
    void setProgress(qreal progress);
    qreal progress() const { return _progress; }
    // The window's scale at the current progress: 0.92 .. 1.0, easing out.
    qreal scale() const;
    // While animating, the window shows as a picture; settled, as itself.
    void setAnimating(bool animating);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _placeContent();

    bool _dark;
    bool _ownBarrier;
    qreal _progress = 0;
    bool _animating = false;
    QPixmap _picture;
    QPointer<QWidget> _content;
};

// Opens the home page's windows inside its main window, one at a time: 220 ms in, fading and
// growing from 0.92 to full size; closing runs the same way back. The keys of the page stay
// silent while a window is open.
class HomeModalHost : public QObject
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 220;

    struct Options
    {
        // The window fills the layer and paints its own barrier.
        bool ownBarrier = false;
        // Runs when the window is closed, before its fade-out.
        std::function<void()> onClosed;
    };

    HomeModalHost(QWidget *page, std::function<bool()> dark);
    ~HomeModalHost() override;

    // Shows the window (the host owns it from now on); nothing while another one is open.
    bool open(QWidget *window, Options options);
    // The window's close callback: pops the open window and gives the focus back.
    void close();

    bool isOpen() const { return _layer && !_closing; }
    // The open window, or nullptr.
    QWidget *window() const;
    HomeModalLayer *layer() const { return _layer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _run(qreal to);

    QWidget *_page;
    std::function<bool()> _dark;
    QPointer<HomeModalLayer> _layer;
    QPointer<QWidget> _returnFocus;
    QPointer<QWidget> _watchedWindow;
    QVariantAnimation *_transition;
    std::function<void()> _onClosed;
    bool _closing = false;
};
