#include "framing/ui_backdrop_blur.h"

#include "look/kit_look_provider.h"

#include <QApplication>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A flag for all helpers: grabbing paints widgets, which must not count as changes.
bool backdropGrabbing = false;

} // namespace

namespace backdrop_blur {

namespace {

// One pass of a box of radius r along rows (or columns) of premultiplied ARGB pixels, edges
// clamped: a running sum, so the cost does not grow with the radius.
void backdropBoxPass(QImage &image, int r, bool alongRows)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = alongRows ? h : w;
    const int length = alongRows ? w : h;
    if (r <= 0 || length < 2)
        return;
    std::vector<quint32> line(static_cast<size_t>(length));
    const int window = 2 * r + 1;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> quint32 & {
            return alongRows ? reinterpret_cast<quint32 *>(bits + l * stride)[i]
                             : reinterpret_cast<quint32 *>(bits + i * stride)[l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        const auto pixel = [&](int i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
        int sum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i) {
            const quint32 p = pixel(i);
            for (int c = 0; c < 4; ++c)
                sum[c] += int((p >> (8 * c)) & 0xFF);
        }
        for (int i = 0; i < length; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= quint32((sum[c] + window / 2) / window) << (8 * c);
            at(i) = out;
            const quint32 leaving = pixel(i - r);
            const quint32 coming = pixel(i + r + 1);
            for (int c = 0; c < 4; ++c)
                sum[c] += int((coming >> (8 * c)) & 0xFF) - int((leaving >> (8 * c)) & 0xFF);
        }
    }
}

} // namespace

int shrinkFor(qreal sigma)
{
    return std::max(1, int(std::lround(sigma / 4)));
}

QImage blurredSmall(const QImage &picture, qreal sigma, int shrink)
{
    if (picture.isNull())
        return {};
    shrink = std::max(1, shrink);
    QImage small =
        picture
            .scaled(std::max(1, picture.width() / shrink), std::max(1, picture.height() / shrink),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of width w give a Gaussian of sigma² = 3 (w² − 1) / 12.
    const qreal s = sigma / shrink;
    const int r = int(std::floor((std::sqrt(4 * s * s + 1) - 1) / 2 + 0.5));
    for (int pass = 0; pass < 3; ++pass) {
        backdropBoxPass(small, r, true);
        backdropBoxPass(small, r, false);
    }
    return small;
}

QImage blurred(const QImage &picture, qreal sigma)
{
    const QImage small = blurredSmall(picture, sigma, shrinkFor(sigma));
    if (small.isNull())
        return {};
    return small.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void paintBeneath(QPainter &painter, QWidget *above, const QRect &area)
{
    if (!above || area.isEmpty())
        return;
    QWidget *win = above->window();
    QList<QWidget *> chain;
    for (QWidget *w = above; w; w = w->parentWidget()) {
        chain.prepend(w);
        if (w == win)
            break;
    }
    const bool was = std::exchange(backdropGrabbing, true);
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget *node = chain[i];
        QWidget *next = chain[i + 1];
        const QPoint at = node == win ? QPoint() : node->mapTo(win, QPoint());
        const QRect local = area.translated(-at) & node->rect();
        if (local.isEmpty())
            break;
        // The level itself, without its children: its own painting and background.
        node->render(&painter, at + local.topLeft() - area.topLeft(), QRegion(local),
                     node == win ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        // Its children stacked below the branch that leads to the panel, each whole.
        for (QObject *object : node->children()) {
            if (object == next)
                break;
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || child->isWindow() || child->isHidden())
                continue;
            const QPoint childAt = child->mapTo(win, QPoint());
            const QRect childLocal = area.translated(-childAt) & child->rect();
            if (childLocal.isEmpty())
                continue;
            child->render(&painter, childAt + childLocal.topLeft() - area.topLeft(),
                          QRegion(childLocal), QWidget::DrawChildren);
        }
    }
    backdropGrabbing = was;
}

} // namespace backdrop_blur

// Sees, for every helper, the widgets of the application being shown, hidden, moved, resized
// or restacked: one filter on the application, made with the first helper.
class BackdropWatch : public QObject
{
public:
    // The application's watch, made on first use; none once the application is gone.
    static BackdropWatch *instance(bool make)
    {
        static QPointer<BackdropWatch> watch;
        if (!watch && make && qApp) {
            watch = new BackdropWatch;
            watch->setParent(qApp);
            qApp->installEventFilter(watch);
        }
        return watch;
    }

    void add(UiBackdropBlur *helper) { _helpers.append(helper); }
    void remove(UiBackdropBlur *helper) { _helpers.removeAll(helper); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ZOrderChange:
            break;
        default:
            return false;
        }
        if (_helpers.isEmpty() || backdropGrabbing || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        for (UiBackdropBlur *helper : std::as_const(_helpers))
            helper->_noticeWidget(widget, event->type());
        return false;
    }

private:
    QList<UiBackdropBlur *> _helpers;
};

namespace {

// True when `widget` lies in the same window stacked below `above` (neither of them holding
// the other).
bool backdropIsBeneath(const QWidget *widget, const QWidget *above)
{
    const QWidget *branch = above;
    while (const QWidget *parent = branch->parentWidget()) {
        if (parent == widget)
            return false;
        if (parent->isAncestorOf(widget)) {
            const QWidget *other = widget;
            while (other->parentWidget() != parent)
                other = other->parentWidget();
            const QObjectList &children = parent->children();
            return children.indexOf(other) < children.indexOf(branch);
        }
        if (parent->isWindow())
            return false;
        branch = parent;
    }
    return false;
}

} // namespace

UiBackdropBlur::UiBackdropBlur(QWidget *panel, qreal sigma)
    : QObject(panel)
    , _panel(panel)
    , _sigma(sigma)
    , _shrink(backdrop_blur::shrinkFor(sigma))
    , _pending(new QTimer(this))
{
    panel->setAttribute(Qt::WA_OpaquePaintEvent);
    _pending->setSingleShot(true);
    _pending->setInterval(0);
    connect(_pending, &QTimer::timeout, this, &UiBackdropBlur::grabNow);
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            &UiBackdropBlur::invalidate);
    if (BackdropWatch *watch = BackdropWatch::instance(true))
        watch->add(this);
}

UiBackdropBlur::~UiBackdropBlur()
{
    if (BackdropWatch *watch = BackdropWatch::instance(false))
        watch->remove(this);
}

void UiBackdropBlur::invalidate()
{
    if (!_pending->isActive() || _pending->remainingTime() > 0)
        _pending->start(0);
}

void UiBackdropBlur::invalidateSoon()
{
    if (!_pending->isActive()) {
        _waiting.start();
        _pending->start(kSoonMs);
        return;
    }
    // Changes in a row (keys typed) push the grab to the pause after them, up to a limit.
    if (_pending->remainingTime() > 0 && _waiting.isValid() && _waiting.elapsed() < kLongestWaitMs)
        _pending->start(kSoonMs);
}

QRect UiBackdropBlur::_panelInWindow() const
{
    QWidget *win = _panel->window();
    return QRect(_panel == win ? QPoint() : _panel->mapTo(win, QPoint()), _panel->size());
}

QRect UiBackdropBlur::_stripFor(const QRect &panel) const
{
    return panel.adjusted(-panel.width(), 0, panel.width(), 0) & _panel->window()->rect();
}

void UiBackdropBlur::grabNow()
{
    _pending->stop();
    _waiting.invalidate();
    if (!_panel || _panel->isWindow())
        return;
    QWidget *win = _panel->window();
    const QRect strip = _stripFor(_panelInWindow());
    if (strip.isEmpty()) {
        _small = {};
        _area = {};
        return;
    }
    QImage picture(strip.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(win->palette().color(QPalette::Window));
    {
        QPainter painter(&picture);
        backdrop_blur::paintBeneath(painter, _panel, strip);
    }
    QImage small = backdrop_blur::blurredSmall(picture, _sigma, _shrink);
    ++_grabs;
    // The owner's changes ask for a grab whether or not anything beneath changed (typing in
    // the panel's own text): the panel and all it holds repaint only for a new picture.
    if (strip == _area && small == _small)
        return;
    _small = std::move(small);
    _area = strip;
    _panel->update();
}

void UiBackdropBlur::paint(QPainter &painter, const QRectF &box, const QColor &fill,
                           const QColor &base) const
{
    // Scaling the blurred strip up and laying the fill over it costs 1–2 ms for a panel's
    // height, and the panel repaints with each change of the board under it: composed once
    // per picture, place and colours, a repaint copies it.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Composed key{_small.cacheKey(),
                       _area,
                       box,
                       fill.rgba(),
                       base.rgba(),
                       _panel ? _panelInWindow().topLeft() : QPoint(),
                       ratio};
    const QSize pixels(qCeil(box.width() * ratio), qCeil(box.height() * ratio));
    if (!painter.transform().isIdentity() || box.topLeft() != box.toRect().topLeft() ||
        pixels.isEmpty()) {
        _compose(painter, box, fill, base);
        return;
    }
    if (_composed.isNull() || !(_composedFor == key)) {
        // The same size draws into the pixels it has: new memory costs more than the fill.
        if (_composed.size() != pixels)
            _composed = QPixmap(pixels);
        _composed.setDevicePixelRatio(ratio);
        _composed.fill(Qt::transparent);
        QPainter into(&_composed);
        into.translate(-box.topLeft());
        _compose(into, box, fill, base);
        into.end();
        _composedFor = key;
        ++_composes;
    }
    painter.drawPixmap(box.topLeft(), _composed);
}

void UiBackdropBlur::_compose(QPainter &painter, const QRectF &box, const QColor &fill,
                              const QColor &base) const
{
    QColor opaque = base;
    opaque.setAlpha(255);
    painter.fillRect(box, opaque);
    if (!_small.isNull() && _panel) {
        const QRectF inWindow = box.translated(_panelInWindow().topLeft());
        const QRectF shown = inWindow & QRectF(_area);
        if (!shown.isEmpty()) {
            const qreal sx = qreal(_small.width()) / _area.width();
            const qreal sy = qreal(_small.height()) / _area.height();
            const QRectF source((shown.left() - _area.left()) * sx,
                                (shown.top() - _area.top()) * sy, shown.width() * sx,
                                shown.height() * sy);
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(shown.translated(box.topLeft() - inWindow.topLeft()), _small, source);
            painter.restore();
        }
    }
    painter.fillRect(box, fill);
}

void UiBackdropBlur::_noticeWidget(QWidget *widget, QEvent::Type type)
{
    if (!_panel || widget->isWindow() || !_panel->isVisible())
        return;
    if (widget == _panel || widget->isAncestorOf(_panel)) {
        // The panel came or moved: a new picture only when it left the grabbed strip.
        if (_panel->window() != widget->window())
            return;
        const QRect now = _panelInWindow() & _panel->window()->rect();
        if (type == QEvent::Show || (!now.isEmpty() && !_area.contains(now)))
            invalidate();
        return;
    }
    if (_panel->isAncestorOf(widget) || widget->window() != _panel->window())
        return;
    if (type != QEvent::Hide && !widget->isVisible())
        return;
    const QRect area = _area.isEmpty() ? _panelInWindow() : _area;
    const QRect at(widget->mapTo(widget->window(), QPoint()), widget->size());
    // What lies beneath shows faintly through the panel's fill: a new picture can wait for
    // the pause after the change (an undo, a wheel turn of the board), so the frame that
    // shows the change carries neither the grab nor a repaint of the whole panel.
    if (at.intersects(area) && backdropIsBeneath(widget, _panel))
        invalidateSoon();
}
