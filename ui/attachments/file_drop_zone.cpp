/*
 * Wraps a child widget and lays a highlight over it while the hub names this zone's own target as
 * the hovered one. The hub's signal, a change of the enabled flag and nothing else lead to
 * _refresh(), which shows or hides the overlay. The overlay reads colours, label and radius
 * straight from the zone's fields, so a setter stores the value and asks for a repaint.
 */
#include "attachments/file_drop_zone.h"

#include "file_drop/file_drop_hub.h"
#include "icons/icon_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The highlight over a hovered zone: tinted fill, accent border and the label's pill.
class DropOverlay : public QWidget
{
public:
    DropOverlay(QWidget *parent, const KitColors &colors, const QString &label, const qreal &radius)
        : QWidget(parent)
        , _colors(colors)
        , _label(label)
        , _radius(radius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn one pixel in, because the pen is 2 wide and centred on the edge; half of the
        // border would otherwise be cut off.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(_colors.accent, 2));
        p.setBrush(KitColors::alpha(_colors.accent, _colors.dark ? 0.18 : 0.10));
        p.drawRoundedRect(box, _radius, _radius);

        QFont font = this->font();
        font.setPixelSize(12); // 11.5 px; QFont takes whole pixels here
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        const QFontMetricsF metrics(font);
        // Takes off the pill's padding (20), icon (13), gap (5) and 16 to keep it clear of the
        // zone's sides. A zone 200 wide leaves 146 for the text, so the pill is at most 184 wide,
        // with 8 free on each side.
        const qreal maxText = std::max<qreal>(0, width() - 20 - 13 - 5 - 16);
        const QString text = metrics.elidedText(_label, Qt::ElideRight, maxText);
        const qreal pillWidth = 10 + 13 + 5 + metrics.horizontalAdvance(text) + 10;
        const qreal pillHeight = std::max<qreal>(13, metrics.height()) + 10;
        const QRectF pill(QPointF((width() - pillWidth) / 2, (height() - pillHeight) / 2),
                          QSizeF(pillWidth, pillHeight));
        p.setPen(Qt::NoPen);
        p.setBrush(_colors.accent);
        p.drawRoundedRect(pill, pillHeight / 2, pillHeight / 2);
        icon_painter::paint(p, Icon::AttachFile,
                            QRectF(pill.left() + 10, pill.center().y() - 6.5, 13, 13), Qt::white);
        p.setPen(Qt::white);
        // The text begins after padding, icon and gap (10 + 13 + 5 = 28); the right padding makes
        // 38.
        p.drawText(QRectF(pill.left() + 28, pill.top(), pillWidth - 38, pillHeight),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    }

private:
    // References to the zone's fields, not copies: they show every change at the next paint, and
    // the overlay must not be painted without its zone.
    const KitColors &_colors;
    const QString &_label;
    const qreal &_radius;
};

} // namespace

FileDropZone::FileDropZone(QWidget *child, FileDropTarget::OnDrop onDrop, QString label,
                           bool enabled, qreal radius, FileDropHub *hub, QWidget *parent)
    : QWidget(parent)
    , _child(child ? child : new QWidget)
    , _overlay(nullptr)
    , _target(new FileDropTarget(std::move(onDrop), this))
    , _hub(hub ? *hub : FileDropHub::instance())
    , _label(std::move(label))
    , _dropEnabled(enabled)
    , _radius(radius)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the child a child widget of the zone, which from then on owns and deletes
    // it.
    layout->addWidget(_child);
    // Created after the child and kept out of the layout, so that it lies over the content instead
    // of taking room beside it. It has to exist before the callbacks below are connected, since
    // they use it.
    _overlay = new DropOverlay(this, _colors, _label, _radius);
    _overlay->hide();
    kit_colors::follow(this, [this](const KitColors &colors, const Translator &) {
        _colors = colors;
        _overlay->update();
    });
    connect(&_hub, &FileDropHub::hoveredTargetChanged, this, &FileDropZone::_refresh);
}

void FileDropZone::setOnDrop(FileDropTarget::OnDrop onDrop)
{
    _target->onDrop = std::move(onDrop);
}

void FileDropZone::setLabel(const QString &label)
{
    _label = label;
    _overlay->update();
}

void FileDropZone::setDropEnabled(bool enabled)
{
    _dropEnabled = enabled;
    // Needed because the hub sends no signal here: disabling a zone in mid-hover has to remove its
    // highlight at once.
    _refresh();
}

void FileDropZone::setRadius(qreal radius)
{
    _radius = radius;
    _overlay->update();
}

bool FileDropZone::highlighted() const
{
    // The hub names a single target, so of two nested zones only the one it picked lights up.
    return _dropEnabled && _hub.hoveredTarget() == _target;
}

void FileDropZone::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the overlay, so its size is kept in step by hand.
    _overlay->setGeometry(rect());
}

void FileDropZone::_refresh()
{
    const bool show = highlighted();
    if (show) {
        _overlay->setGeometry(rect());
        // Siblings added or raised since the last time would otherwise cover the highlight.
        _overlay->raise();
    }
    _overlay->setVisible(show);
}
