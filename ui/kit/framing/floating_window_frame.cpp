/*
 * Lays a veil over its parent and keeps a card on it that can be dragged and resized. Wanted size
 * and drag offset are the lasting state; _place derives the card's real geometry from them and the
 * current frame size, and whatever changes one of these ends in _place. An event filter watches
 * three widgets: the parent for its size, the content for layout changes and the handle for drags.
 */
#include "framing/floating_window_frame.h"

#include "framing/kit_window_stack.h"
#include "framing/ui_modal_card.h"
#include "framing/ui_resize_grip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

// With a threshold of 500, a window of 800 allows 768, while one of exactly 500 already takes the
// fallback.
int FloatingWindowFrame::upperBound(int window, const Axis &axis)
{
    if (window > axis.threshold)
        return window - windowMargin;
    return axis.fallback > 0 ? axis.fallback : axis.preferred;
}

// With a minimum of 320 and an upper bound of 768, a wanted 900 gives 768 and a wanted 200 gives
// 320.
int FloatingWindowFrame::sizeAlong(int wanted, int window, const Axis &axis)
{
    // Not std::clamp: its bounds may cross on small windows, and then the minimum wins.
    return std::max(axis.minimum, std::min(wanted, upperBound(window, axis)));
}

qreal FloatingWindowFrame::veilOpacity(bool dark)
{
    return dark ? 0.35 : 0.2;
}

FloatingWindowFrame::FloatingWindowFrame(Options options, QWidget *parent)
    : KitWidget(parent)
    , _options(options)
    , _wanted(options.width.preferred, options.height.preferred)
{
    setFocusPolicy(Qt::StrongFocus);
    // The preferred height defaults to 0, as when the height follows the content, so the card gets
    // at least 1.
    _card = new UiModalCard(options.width.preferred, std::max(1, options.height.preferred), nullptr,
                            this);
    using Edge = UiResizeGrip::Edge;
    for (const auto &[grip, edge] :
         {std::pair{RightGrip, Edge::Right}, std::pair{BottomGrip, Edge::Bottom},
          std::pair{CornerGrip, Edge::Corner}}) {
        if (_options.grips.testFlag(grip))
            _grips.append(new UiResizeGrip(
                edge, [this](QPoint delta) { resizeBy(delta.x(), delta.y()); },
                [this] { return look().muted; }, this));
    }
    if (parent)
        _follow(parent);
}

// Takes over the frame in either case: when the anchor has no stack, the frame is deleted,
// onClosed does not run, and the caller must not use the pointer after false.
bool FloatingWindowFrame::open(QWidget *anchor, FloatingWindowFrame *frame,
                               std::function<void()> onClosed)
{
    KitWindowStack *windows = KitWindowStack::of(anchor);
    if (!windows) {
        delete frame;
        return false;
    }
    KitWindowStack::Options options;
    options.ownBarrier = true;
    options.onClosed = std::move(onClosed);
    return windows->open(frame, std::move(options));
}

void FloatingWindowFrame::setContent(QWidget *content)
{
    // The card was made without a child so that the frame can be filled after construction.
    delete _card;
    _content = content;
    _card = new UiModalCard(_options.width.preferred, std::max(1, _options.height.preferred),
                            content, this);
    if (content)
        content->installEventFilter(this);
    // A child created after its parent was shown stays hidden until it is shown itself.
    _card->show();
    _place();
}

// The previous handle stops moving the card; null leaves the card without a handle.
void FloatingWindowFrame::setDragHandle(QWidget *handle)
{
    if (_handle)
        _handle->removeEventFilter(this);
    _handle = handle;
    if (handle) {
        handle->setCursor(Qt::SizeAllCursor);
        handle->installEventFilter(this);
    }
}

QRect FloatingWindowFrame::cardRect() const
{
    return _card->cardBox().translated(_card->pos());
}

// The size is stored as given and bounded only when the card is placed. The signal comes after
// placing, so a listener already sees the new card rectangle.
void FloatingWindowFrame::setWantedSize(QSize size)
{
    if (size == _wanted)
        return;
    _wanted = size;
    _place();
    emit wantedSizeChanged(_wanted);
}

// The wanted size is not changed here, so a card squeezed by a small window grows back with it.
// Width comes first because wrapped content needs it to tell its height.
QSize FloatingWindowFrame::cardSizeIn(QSize window) const
{
    const int width = sizeAlong(_wanted.width(), window.width(), _options.width);
    int wantedHeight = _wanted.height();
    if (_options.heightFollowsContent && _content) {
        const int asked = _content->hasHeightForWidth() ? _content->heightForWidth(width)
                                                        : _content->sizeHint().height();
        wantedHeight = std::max(asked, 1);
    }
    return {width, std::max(sizeAlong(wantedHeight, window.height(), _options.height), 1)};
}

// Bounding the stored size as well keeps overshoot from piling up: at a bound of 768, dragging 20
// on from 760 stores 768, and 5 back gives 763 at once.
void FloatingWindowFrame::resizeBy(int dx, int dy)
{
    setWantedSize(QSize(sizeAlong(_wanted.width() + dx, width(), _options.width),
                        sizeAlong(_wanted.height() + dy, height(), _options.height)));
}

void FloatingWindowFrame::closeWindow()
{
    if (KitWindowStack *windows = KitWindowStack::of(this))
        windows->close(this);
}

void FloatingWindowFrame::_follow(QWidget *parent)
{
    if (_followed == parent)
        return;
    if (_followed)
        _followed->removeEventFilter(this);
    _followed = parent;
    // The filter reports only later resizes, so the present size is taken over here.
    setGeometry(parent->rect());
    parent->installEventFilter(this);
}

void FloatingWindowFrame::_place()
{
    // The card widget is larger than its visible box by the shadow margin on each side. A 400 by
    // 300 box in a 1000 by 800 frame without drag offset has its corner at 300, 250; the grips are
    // placed by that box, not by the widget.
    const QSize box = cardSizeIn(size());
    const int margin = UiModalCard::shadowMargin;
    _card->setFixedSize(box.width() + 2 * margin, box.height() + 2 * margin);
    const QPoint topLeft((width() - box.width()) / 2 + _dragOffset.x(),
                         (height() - box.height()) / 2 + _dragOffset.y());
    // The card's box sits 10 px above the middle of its shadow room.
    _card->move(topLeft - QPoint(margin, margin - 10));
    const QRect card(topLeft, box);
    for (UiResizeGrip *grip : std::as_const(_grips))
        grip->place(card);
}

bool FloatingWindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _followed && event->type() == QEvent::Resize) {
        setGeometry(_followed->rect());
    } else if (watched == _content && event->type() == QEvent::LayoutRequest) {
        if (_options.heightFollowsContent)
            _place();
    } else if (watched == _handle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                _dragging = true;
                // Global coordinates are needed because the handle moves with the card, which
                // would shift local positions under the pointer.
                _dragFrom = mouse->globalPosition().toPoint();
            }
            break;
        }
        case QEvent::MouseMove:
            if (_dragging) {
                const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
                // Only the step since the last event is added: moving from 100 to 104 and then 110
                // adds 4 and 6.
                _dragOffset += at - _dragFrom;
                _dragFrom = at;
                _place();
            }
            break;
        case QEvent::MouseButtonRelease:
            _dragging = false;
            break;
        default:
            break;
        }
    }
    return KitWidget::eventFilter(watched, event);
}

void FloatingWindowFrame::mousePressEvent(QMouseEvent *event)
{
    // Taps on the card never reach the veil; one on the veil itself closes the window.
    event->accept();
    // The box is tested without its shadow room, so a press there that reaches the frame counts as
    // one on the veil.
    if (cardRect().contains(event->position().toPoint()))
        return;
    if (onVeilTapped)
        onVeilTapped();
    else
        closeWindow();
}

void FloatingWindowFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Opacity becomes an alpha of 0 to 255: 0.35 gives 89 and 0.2 gives 51.
    painter.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * veilOpacity(look().dark)))));
}

void FloatingWindowFrame::showEvent(QShowEvent *event)
{
    KitWidget::showEvent(event);
    _place();
}

// A resize of the followed parent arrives here through setGeometry, so the card is bounded and
// centred afresh with its drag offset kept.
void FloatingWindowFrame::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    _place();
}
