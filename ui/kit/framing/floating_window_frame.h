#pragma once

#include "look/kit_widget.h"

#include <QPointer>

#include <functional>

class UiModalCard;
class UiResizeGrip;

// The frame of the floating windows (the note window, the inbox, the account forms, the meeting
// windows): a veil over the whole main window that closes the window when tapped, and on it a
// card that its header drags and its grips resize. The frame is the window its stack opens; it
// fills the stack's layer and draws its own veil.
class FloatingWindowFrame : public KitWidget
{
    Q_OBJECT

public:
    // How much of the main window stays visible around a card that has to shrink.
    static constexpr int windowMargin = 32;

    // One side of the card: the wanted length kept between the minimum and the main window less
    // the margin once the main window is longer than the threshold, else between the minimum
    // and the fallback. Where the upper bound falls below the minimum, the minimum wins.
    struct Axis
    {
        int preferred = 0;
        int minimum = 0;
        int threshold = 0;
        // The upper bound at or below the threshold; 0 takes the preferred length.
        int fallback = 0;
    };
    static int upperBound(int window, const Axis &axis);
    static int sizeAlong(int wanted, int window, const Axis &axis);
    // The black of the veil, 0..1.
    static qreal veilOpacity(bool dark);

    enum Grip {
        NoGrips = 0,
        RightGrip = 1,
        BottomGrip = 2,
        CornerGrip = 4,
    };
    Q_DECLARE_FLAGS(Grips, Grip)

    struct Options
    {
        Axis width;
        Axis height;
        // The card is as high as its content asks, up to the height's upper bound.
        bool heightFollowsContent = false;
        Grips grips = NoGrips;
    };

    explicit FloatingWindowFrame(Options options, QWidget *parent = nullptr);

    // Opens the frame over the windows open in the anchor's main window. `onClosed` runs however
    // it closes (veil, Escape, the owner, the stack going away with the page).
    static bool open(QWidget *anchor, FloatingWindowFrame *frame,
                     std::function<void()> onClosed = {});

    // The card's content; the frame owns it.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    // Dragging this widget (the header) moves the card, without bounds.
    void setDragHandle(QWidget *handle);

    // The card's box in this widget.
    QRect cardRect() const;
    QPoint dragOffset() const { return _dragOffset; }
    // The size the card wants before the main window bounds it; the grips change it.
    QSize wantedSize() const { return _wanted; }
    void setWantedSize(QSize size);
    // The card's size in a main window of the given size.
    QSize cardSizeIn(QSize window) const;

    // A tap on the veil runs this; without one the window closes.
    std::function<void()> onVeilTapped;
    // Closes this window through its stack.
    void closeWindow();

    // Used by the grips: adds to the wanted size, kept within the bounds of the current window.
    void resizeBy(int dx, int dy);

signals:
    void wantedSizeChanged(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _place();
    void _follow(QWidget *parent);

    Options _options;
    QSize _wanted;
    QPoint _dragOffset;
    UiModalCard *_card = nullptr;
    QPointer<QWidget> _content;
    QPointer<QWidget> _handle;
    QPointer<QWidget> _followed;
    QPoint _dragFrom;
    bool _dragging = false;
    QList<UiResizeGrip *> _grips;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FloatingWindowFrame::Grips)
