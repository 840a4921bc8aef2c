/*
 * Shows one hint at a time on a card that slides and fades in. setHint() decides whether the entry
 * replays, and the animation drives _progress, from which _place() works out the card's position
 * and opacity. Changes of look, shortcut label or covering window end in _render(), which
 * refreshes text, colours and visibility before placing the card again. The bubble never drops its
 * hint by itself: the dismiss button only reports the key, and the card stays until setHint()
 * brings another value.
 */
#include "hints/ui_hint_bubble.h"

#include "framing/kit_window_stack.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "look/kit_motion.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int maxCardWidthAtScaleOne = 440;
constexpr int shadowRoom = 36; // blur 28, offset 8: the shadow stays inside the bubble
// The card sits 36 / 2 - 4 = 14 px from the top, which leaves 22 px below it, where the shadow
// falls by its offset.
static_assert(UiHintBubble::cardInset == shadowRoom / 2 - 4);

// The card: card colour, accent border and the accent strip at its left edge.
class HintCard : public QWidget
{
public:
    explicit HintCard(const KitColors &colors)
        : _colors(colors)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half the 1.4 px pen on each side, so that the border isn't cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
        QPainterPath card;
        card.addRoundedRect(box, 12, 12);
        p.fillPath(card, _colors.card);
        p.save();
        // The clip gives the straight strip the card's rounded corners.
        p.setClipPath(card);
        p.fillRect(QRectF(0, 0, 5, height()), _colors.accent);
        p.restore();
        p.setPen(QPen(KitColors::alpha(_colors.accent, 0.65), 1.4));
        p.drawPath(card);
    }

private:
    // A reference to the bubble's own colours: a change of theme shows at the next paint without
    // being handed over. The bubble must outlive the card.
    const KitColors &_colors;
};

// The round badge behind the bulb.
class BulbBadge : public QWidget
{
public:
    explicit BulbBadge(const KitColors &colors)
        : _colors(colors)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(KitColors::alpha(_colors.accent, 0.16));
        p.drawEllipse(QRectF(rect()));
    }

private:
    // Refers to the bubble's colours, as the card does.
    const KitColors &_colors;
};

} // namespace

UiHintBubble::UiHintBubble(OnDismiss onDismiss, QWidget *parent)
    : QWidget(parent)
    , _onDismiss(std::move(onDismiss))
    , _entry(new QVariantAnimation(this))
    , _card(new HintCard(_colors))
    , _bulb(new IconView(Icon::LightBulb, 17))
    , _label(new QLabel)
    , _dismiss(new QToolButton)
{
    _card->setParent(this);
    _badge = new BulbBadge(_colors);
    auto *badgeLayout = new QHBoxLayout(_badge);
    badgeLayout->addWidget(_bulb);
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    _dismiss->setAutoRaise(true);
    // The key is read at the click, so it is the one shown then, not one from construction.
    connect(_dismiss, &QToolButton::clicked, this, [this] {
        if (_key && _onDismiss)
            _onDismiss(*_key);
    });

    _row = new QHBoxLayout(_card);
    _row->setSpacing(0);
    _row->addWidget(_badge, 0, Qt::AlignTop);
    _row->addSpacing(11);
    // The label alone stretches, which keeps the dismiss button at the right edge.
    _row->addWidget(_label, 1, Qt::AlignTop);
    _row->addSpacing(6);
    _row->addWidget(_dismiss, 0, Qt::AlignTop);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 8);
    _card->setGraphicsEffect(shadow);
    // The fade is the bubble's own effect: the card already carries its shadow.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));

    _entry->setDuration(420);
    _entry->setStartValue(0.0);
    _entry->setEndValue(1.0);
    connect(_entry, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _progress = value.toReal();
        _place();
    });

    kit_look::follow(this, [this](const KitLook &look) {
        // These values come first, because _applyScale() and _render() read them.
        _colors = KitColors::of(look.theme);
        _texts = look.translator();
        _scale = look.textScale;
        _font = look.font(13, 500);
        _applyScale();
        _render();
    });
    setHint(std::nullopt);
}

void UiHintBubble::setHint(const std::optional<QString> &key)
{
    // The board hands its hint over on every change: the same one repaints nothing.
    if (key == _key && (!key || key == _lastKey))
        return;
    _key = key;
    if (!key) {
        // Forgetting the last key lets the same hint play its entry again after it was hidden.
        _lastKey.reset();
        _entry->stop();
        _progress = 0;
    } else if (key != _lastKey) {
        // The bubble may have come under another window stack since the last hint.
        _watchWindows();
        _lastKey = key;
        ++_entryCount;
        _entry->stop();
        // Reset before the start, so that the _render() below places the card at the beginning of
        // its slide and not at its settled place.
        _progress = 0;
        if (kit_motion::enabled())
            _entry->start();
        else
            _progress = 1;
    }
    _render();
}

void UiHintBubble::setShortcutLabel(const QString &label)
{
    if (label == _shortcutLabel)
        return;
    _shortcutLabel = label;
    _render();
}

QString UiHintBubble::text() const
{
    // The label keeps its last text while no hint is set, hence the check.
    return _key ? _label->text() : QString();
}

QColor UiHintBubble::textColor() const
{
    return QColor::fromRgba(_colors.dark ? 0xFFF8FAFC : 0xFF1E293B);
}

int UiHintBubble::_scaled(qreal size) const
{
    // Rounded to whole pixels and never 0: at scale 1.25, 13 becomes 16.25 and then 16.
    return std::max(1, int(std::lround(size * _scale)));
}

void UiHintBubble::_applyScale()
{
    // The card grows with the text scale like every other text of the window; only the shadow's
    // room stays as it is.
    _label->setFont(_font);
    // The badge is the 17 px bulb with 6 px around it: 17 + 2 * 6 = 29. Change the three together.
    _badge->setFixedSize(_scaled(29), _scaled(29));
    _badge->layout()->setContentsMargins(_scaled(6), _scaled(6), _scaled(6), _scaled(6));
    _bulb->setFixedSize(_scaled(17), _scaled(17));
    _dismiss->setIconSize(QSize(_scaled(16), _scaled(16)));
    _dismiss->setMinimumSize(_scaled(30), _scaled(30));
    // The unscaled 5 is the accent strip, which HintCard paints at a fixed width.
    _row->setContentsMargins(5 + _scaled(13), _scaled(13), _scaled(8), _scaled(13));
    // Items 1 and 3 are the spacings added in the constructor; a change in the order of the row
    // must be matched here.
    if (QSpacerItem *gap = _row->itemAt(1)->spacerItem())
        gap->changeSize(_scaled(11), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (QSpacerItem *gap = _row->itemAt(3)->spacerItem())
        gap->changeSize(_scaled(6), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer's changeSize() doesn't tell its layout, which would go on using the cached sizes.
    _row->invalidate();
}

int UiHintBubble::maxCardWidth() const
{
    return _scaled(maxCardWidthAtScaleOne);
}

QSize UiHintBubble::sizeHint() const
{
    if (!_key)
        return {0, 0};
    const int width = maxCardWidth();
    // At scale 1 the width is 440 + 36 = 476; the height follows from the text wrapped at the
    // card's full width.
    return {width + shadowRoom, _cardHeight(width) + shadowRoom};
}

QSize UiHintBubble::minimumSizeHint() const
{
    return _key ? QSize(200, 60) : QSize(0, 0);
}

int UiHintBubble::_cardHeight(int width) const
{
    // The label wraps, so the height depends on the width; a negative answer means that the layout
    // has no such dependence.
    const int height = _card->heightForWidth(width);
    return height >= 0 ? height : _card->sizeHint().height();
}

void UiHintBubble::_render()
{
    if (_key)
        _label->setText(_texts(*_key, {{QStringLiteral("key"), _shortcutLabel}}));
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, textColor());
    _label->setPalette(palette);
    _bulb->setColor(_colors.accent);
    _dismiss->setIcon(icon_cache::icon(Icon::Close, _scaled(16),
                                       QColor::fromRgba(_colors.dark ? 0xFF94A3B8 : 0xFF64748B)));
    _dismiss->setToolTip(_texts(QStringLiteral("hint_dismiss")));
    _dismiss->setAccessibleName(_dismiss->toolTip());
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(_card->graphicsEffect()))
        shadow->setColor(KitColors::alpha(_colors.accent, _colors.dark ? 0.45 : 0.30));
    // Under a window the card is not painted at all: a widget with a graphics effect (its
    // shadow) repaints over a translucent window above it.
    _card->setVisible(_key.has_value() && !_covered);
    // The size hint depends on the key, the text and the scale, so the parent layout has to ask
    // again. _place() then fits the card to the size the bubble has now.
    updateGeometry();
    _place();
    _card->update();
}

void UiHintBubble::_place()
{
    // A bubble 300 px wide gives a card of 264; the inner bound keeps the width from going
    // negative when the bubble is narrower than the shadow's room.
    const int width = std::min(maxCardWidth(), std::max(0, this->width() - shadowRoom));
    const int height = _cardHeight(width);
    // Ease-out-back: slides up from 0.6 of its height below, overshooting a little.
    const qreal slide = QEasingCurve(QEasingCurve::OutBack).valueForProgress(_progress);
    // For a card 100 px high the offset starts at 60 and ends at 0. While the curve is above 1 it
    // is negative, which lifts the card briefly past its resting place.
    const int offset = int(std::round((1 - slide) * 0.6 * height));
    _card->setGeometry(shadowRoom / 2, cardInset + offset, width, height);
    // The fade only while the entry runs: a settled bubble is drawn without the extra pass.
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect())) {
        // The opacity follows the plain progress, as the curve's values above 1 would not suit it.
        fade->setOpacity(_progress);
        fade->setEnabled(_progress < 1);
    }
}

void UiHintBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

bool UiHintBubble::event(QEvent *event)
{
    // The stack is looked up through the parents, so it can change when the bubble is shown or
    // moved to another one.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        _watchWindows();
    return QWidget::event(event);
}

void UiHintBubble::_watchWindows()
{
    // The window stack of the main window the bubble lies in, once it lies in one.
    KitWindowStack *windows = KitWindowStack::find(this);
    if (windows != _windows) {
        // Without this the old stack would go on reporting to the bubble. A stack already deleted
        // reads as null here and needs no disconnecting.
        if (_windows)
            disconnect(_windows, nullptr, this, nullptr);
        _windows = windows;
        if (windows)
            connect(windows, &KitWindowStack::stackChanged, this, &UiHintBubble::_coverChanged);
    }
    // Also when the stack is the same: its windows or the bubble's place may have changed since
    // the last check.
    _coverChanged();
}

void UiHintBubble::_coverChanged()
{
    // Outside a window stack nothing counts as covering the bubble.
    const bool covered = _windows && _windows->covers(this);
    if (covered == _covered)
        return;
    // Stored before _render(), which takes the card's visibility from it.
    _covered = covered;
    _render();
}
