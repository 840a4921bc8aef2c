/*
 * Lays out and paints a bar with two buttons, one at each end. The footer paints only the strip
 * and its top line; each FooterButton paints itself, but takes its colours from the footer's
 * static coloursFor, so bar and buttons follow one look. The actions are handed over at
 * construction and stay with the buttons, which call them directly when tapped.
 */
#include "framing/ui_dialog_footer.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

// One of the footer's two buttons, painted from the footer's colours.
class FooterButton : public KitWidget
{
public:
    FooterButton(bool primary, const QString &label, std::function<void()> action, QWidget *parent)
        : KitWidget(parent)
        , _primary(primary)
        , _label(label)
        , _action(std::move(action))
    {
        // The action never changes after construction, so it is enough to derive both states here
        // once; an empty function leaves the button disabled.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setTappable(bool(_action));
        setEnabled(bool(_action));
    }

    const QString &label() const { return _label; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(_font());
        const qreal padX = _primary ? 24 : 14;
        // The height follows the font, with 9 px above and below the text. The width is rounded up
        // so that the label keeps its full measured room: 100.3 px in the primary button gives
        // 148.3, hence 149.
        return QSize(int(std::ceil(2 * padX + metrics.horizontalAdvance(_label))),
                     int(std::ceil(18 + metrics.height())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const UiDialogFooter::Colours colours = UiDialogFooter::coloursFor(look());
        const QRectF box(rect());
        QColor text = _primary ? colours.primaryText : colours.cancelText;
        if (_primary) {
            // The fill and text are swapped together for the disabled look, because the normal
            // primary text colour is chosen to stand on the primary fill.
            QColor fill = colours.primaryFill;
            if (!_action) {
                fill = kit_look::withAlpha(look().onSurface, 0.12);
                text = kit_look::withAlpha(look().onSurface, 0.38);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            // The cancel button has no fill at rest; a faint tint of its own text colour appears
            // only while it is hovered and can act.
            painter.drawRoundedRect(box, 8, 8);
        } else if (isHovered() && _action) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit_look::withAlpha(colours.cancelText, 0.08));
            painter.drawRoundedRect(box, 8, 8);
        }
        paintFocusFrame(painter, box, 8);
        painter.setFont(_font());
        painter.setPen(text);
        painter.drawText(box, Qt::AlignCenter, _label);
    }

    void tapped(const QPointF &) override
    {
        if (_action)
            _action();
    }

private:
    // Measuring and painting share this font, so the size hint fits the text that is drawn.
    QFont _font() const { return look().font(_primary ? 13 : 12, 600); }

    bool _primary;
    QString _label;
    std::function<void()> _action;
};

} // namespace

UiDialogFooter::Colours UiDialogFooter::coloursFor(const KitLook &look)
{
    using kit_look::argb;
    using kit_look::withAlpha;
    Colours colours;
    colours.bar = look.dark ? withAlpha(argb(0xFF131522), 0.7) : withAlpha(argb(0xFFF8FAFC), 0.8);
    colours.line = withAlpha(argb(look.dark ? 0xFF26293D : 0xFFE2E8F0), 0.8);
    colours.primaryFill = look.primary;
    colours.primaryText = look.grayscale && look.dark ? argb(0xFF0F172A) : QColor(Qt::white);
    colours.cancelText = look.muted;
    return colours;
}

UiDialogFooter::UiDialogFooter(const QString &primaryLabel, std::function<void()> onPrimary,
                               const QString &primaryTooltip, std::function<void()> onCancel,
                               QWidget *parent)
    : KitWidget(parent)
    , _cancel(
          new FooterButton(false, look().text(QStringLiteral("cancel")), std::move(onCancel), this))
    , _primary(new FooterButton(true, primaryLabel, std::move(onPrimary), this))
{
    _primary->setToolTip(primaryTooltip);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(_cancel);
    // The stretch takes all spare width and so pushes the buttons to opposite ends.
    row->addStretch(1);
    row->addWidget(_primary);
}

void UiDialogFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Colours colours = coloursFor(look());
    painter.fillRect(rect(), colours.bar);
    // Drawn after the bar because both colours are translucent: the line is blended over the fill,
    // and the other order would tint it.
    painter.fillRect(QRect(0, 0, width(), 1), colours.line);
}
