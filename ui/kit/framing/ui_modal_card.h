#pragma once

#include "look/kit_widget.h"

#include <QImage>
#include <QPointer>

// The glass card that frames the create and quick-capture windows: a rounded box of a given
// width and at most a given height, its translucent fill over a blurred picture of what lies
// behind it, with a soft shadow. The box is opaque: the page never shows through. The picture
// is taken when the card is shown and again when its box moves or grows; until then the fill
// lies over its own opaque colour. The owner provides scrolling for taller content.
class UiModalCard : public KitWidget
{
    Q_OBJECT

public:
    static constexpr qreal radius = 16;
    // Room around the box for its shadow (blur 36, 10 px down).
    static constexpr int shadowMargin = 28;

    struct Colours
    {
        QColor fill;
        QColor border;
        QColor shadow;
    };
    static Colours coloursFor(const KitLook &look);

    UiModalCard(int width, int maxHeight, QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }
    // The card's box inside the widget (the rest is room for the shadow).
    QRect cardBox() const;
    // The widget whose picture lies behind the card; its window by default, or the window of
    // the dialog's parent when the card is a window of its own.
    void setBackdropSource(QWidget *source) { _source = source; }
    bool hasBackdrop() const { return !_backdrop.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _grabBackdrop();
    void _backdropMoved();
    QRect _boxOnScreen() const;
    void _maskChild();

    QWidget *_child;
    QPointer<QWidget> _source;
    QImage _backdrop;
    // The box the picture was taken for, in global coordinates.
    QRect _grabbedBox;
    bool _regrabPending = false;
};
