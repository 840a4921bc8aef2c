#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class QPainter;
class QTimer;
class QWidget;

namespace backdrop_blur {

// A Gaussian blur of the given sigma (in the picture's pixels) applied to the picture shrunk
// by `shrink`: the answer is the small, blurred picture, to be drawn enlarged. Three box
// passes per direction stand in for the Gaussian.
QImage blurredSmall(const QImage &picture, qreal sigma, int shrink);
// The same enlarged back to the picture's size.
QImage blurred(const QImage &picture, qreal sigma);
// How far a picture is shrunk before a blur of that sigma: text is gone long before the
// shrinking shows.
int shrinkFor(qreal sigma);

// Paints, into the painter (window coordinates minus the area's corner), what the window shows
// under `above` inside `area` (window coordinates): the window and every widget stacked below
// `above`, but neither `above`, its content nor anything over it.
void paintBeneath(QPainter &painter, QWidget *above, const QRect &area);

} // namespace backdrop_blur

// The blurred picture of what lies under a panel drawn over other content, for the panel to
// paint as its background under a translucent fill. The panel becomes opaque for the window
// system: its own repaints (scrolling, hover) never repaint or re-grab what lies under it. The
// picture is grabbed and blurred once per change of what lies under the panel: on the next
// event-loop turn when the panel comes or leaves the grabbed strip, the look changes or the
// owner calls invalidate(); once changes pause when a widget under it is shown, hidden, moved
// or resized, or the owner calls invalidateSoon(). The grab is a strip one panel width wider
// on each side, so a panel sliding in by its own width is grabbed once.
class UiBackdropBlur : public QObject
{
    Q_OBJECT

public:
    // sigma in logical pixels; the panel owns the helper.
    UiBackdropBlur(QWidget *panel, qreal sigma);
    ~UiBackdropBlur() override;

    // The blurred picture under `box` (panel coordinates), then `fill` over it. Before the
    // first grab, `base` (opaque) stands in for the picture.
    void paint(QPainter &painter, const QRectF &box, const QColor &fill, const QColor &base) const;

    // What lies under the panel changed: one grab on the next turn of the event loop.
    void invalidate();
    // What lies under the panel may have changed with the owner's data, which changes with
    // every key typed into the panel: one grab once such changes pause (or have gone on for
    // half a second), never in the turn that paints the key.
    void invalidateSoon();
    // Grabs at once (pictures, tests).
    void grabNow();

    bool hasPicture() const { return !_small.isNull(); }
    int grabCount() const { return _grabs; }
    // How often the picture was composed for a paint; the repaints in between copy it.
    int composeCount() const { return _composes; }
    // The grabbed strip, in window coordinates.
    QRect grabbedArea() const { return _area; }

private:
    friend class BackdropWatch;
    static constexpr int kSoonMs = 150;
    static constexpr int kLongestWaitMs = 500;
    void _noticeWidget(QWidget *widget, QEvent::Type type);
    void _compose(QPainter &painter, const QRectF &box, const QColor &fill,
                  const QColor &base) const;
    QRect _panelInWindow() const;
    QRect _stripFor(const QRect &panel) const;

    QPointer<QWidget> _panel;
    qreal _sigma;
    int _shrink;
    QTimer *_pending;
    QElapsedTimer _waiting; // since the first change the pending grab waits for
    QImage _small;          // the blurred strip, shrunk
    QRect _area;            // the strip it shows, window coordinates
    int _grabs = 0;
    // The picture as last painted, for the repaints in between (the panel's rows, the board
    // moving under it).
    struct Composed
    {
        qint64 picture = 0;
        QRect area;
        QRectF box;
        QRgb fill = 0;
        QRgb base = 0;
        QPoint at;
        qreal ratio = 0;
        bool operator==(const Composed &) const = default;
    };
    mutable Composed _composedFor;
    mutable int _composes = 0;
    mutable QPixmap _composed;
};
