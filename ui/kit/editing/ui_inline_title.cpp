/*
 * Shows a title as wrapped text and swaps it for a line edit while it is being changed. A tap runs
 * start, which fills and shows the field; Enter, Escape or loss of focus reach eventFilter and end
 * in _finish. The _editing flag decides which of the two is shown, which height is reported and
 * whether a field event still counts. A new text is only passed to the callback: the title keeps
 * its old value until the owner calls setValue.
 */
#include "editing/ui_inline_title.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace {
constexpr qreal titlePadX = 8;
constexpr qreal titlePadY = 6;
constexpr qreal lineHeight = 1.3;
constexpr qreal hoverAlpha = 0.04;

// Lays the text out in lines of the width, `lineHeight` times the size apart; gives the height.
qreal layOut(QTextLayout &layout, qreal width, qreal size)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Size 16 gives 20.8, rounded up to 21 px per line, so three lines take 63. Each line is
    // centred in its step.
    const qreal step = std::ceil(size * lineHeight);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y + (step - line.height()) / 2));
        y += step;
    }
    layout.endLayout();
    // Never less than one line, so the title keeps its height without any text.
    return std::max(y, step);
}
} // namespace

UiInlineTitle::Parts UiInlineTitle::partsFor(const QString &value, const QString &placeholder,
                                             bool done, const KitLook &look)
{
    Parts parts;
    parts.text = value.isEmpty() ? placeholder : value;
    // An empty title that is done shows its placeholder struck out.
    parts.colour = done || value.isEmpty() ? look.muted : look.onSurface;
    parts.struck = done;
    return parts;
}

UiInlineTitle::UiInlineTitle(const QString &value, std::function<void(const QString &)> onChanged,
                             const QString &placeholder, qreal fontSize, bool done, QWidget *parent)
    : KitWidget(parent)
    , _value(value)
    , _onChanged(std::move(onChanged))
    , _placeholder(placeholder)
    , _fontSize(fontSize)
    , _done(done)
    , _field(new QLineEdit(this))
    , _hoverFill(new KitTween(
          0, kit_motion::frameMs, [this] { update(); }, this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth only with this flag; without it a title would keep the height its
    // text needs at 320 px.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setTappable(true);
    setCursor(Qt::IBeamCursor);
    _field->setPlaceholderText(placeholder);
    _field->setVisible(false);
    _field->installEventFilter(this);
    _styleField();
}

void UiInlineTitle::setValue(const QString &value)
{
    if (value == _value)
        return;
    _value = value;
    // Another text may wrap into a different number of lines. An edit in progress keeps what was
    // typed, but is later compared with this new value.
    updateGeometry();
    update();
}

void UiInlineTitle::setDone(bool done)
{
    if (done == _done)
        return;
    _done = done;
    update();
}

UiInlineTitle::Parts UiInlineTitle::shown() const
{
    return partsFor(_value, _placeholder, _done, look());
}

// The strike marks the displayed title only; the text being edited stays unstruck.
QFont UiInlineTitle::_font(bool forField) const
{
    QFont font = look().font(_fontSize, 700);
    font.setStrikeOut(!forField && _done);
    return font;
}

void UiInlineTitle::_styleField()
{
    const KitLook &l = look();
    const QColor fill = kit_look::withAlpha(l.onSurface, hoverAlpha);
    _field->setFont(_font(true));
    // Padding and the 1 px border add up to the title's own paddings, 7 + 1 = 8 and 5 + 1 = 6. One
    // arg fills both places of %6.
    _field->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: rgba(%2,%3,%4,%5); "
                       "border: 1px solid %6; border-radius: 8px; padding: %7px %8px; }"
                       "QLineEdit:focus { border: 1.4px solid %6; }")
            .arg(l.onSurface.name())
            .arg(fill.red())
            .arg(fill.green())
            .arg(fill.blue())
            .arg(fill.alphaF())
            .arg(l.accent.name())
            .arg(titlePadY - 1)
            .arg(titlePadX - 1));
}

void UiInlineTitle::lookChanged()
{
    // The style sheet holds fixed colour values, so it has to be rebuilt; the painted title reads
    // the look afresh each time.
    _styleField();
}

int UiInlineTitle::heightForWidth(int width) const
{
    if (_editing)
        return _field->sizeHint().height();
    QTextLayout layout(shown().text, _font(false));
    // Must lay out at the same width and font as paintEvent, or the lines would break differently
    // from the height reserved. At width 320 the text gets 302 px; three lines at size 16 give 12
    // + 2 + 63 = 77.
    return int(std::ceil(2 * titlePadY + 2 + layOut(layout, width - 2 * titlePadX - 2, _fontSize)));
}

QSize UiInlineTitle::sizeHint() const
{
    return QSize(320, heightForWidth(320));
}

void UiInlineTitle::paintEvent(QPaintEvent *)
{
    if (_editing)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const qreal alpha = _hoverFill->value();
    if (alpha > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(look().onSurface, alpha));
        painter.drawRoundedRect(box, 8, 8);
    }
    paintFocusFrame(painter, box, 8);
    const Parts parts = shown();
    QTextLayout layout(parts.text, _font(false));
    layOut(layout, width() - 2 * titlePadX - 2, _fontSize);
    painter.setPen(parts.colour);
    layout.draw(&painter, QPointF(titlePadX + 1, titlePadY + 1));
}

void UiInlineTitle::hoverChanged()
{
    _hoverFill->setTarget(isHovered() ? hoverAlpha : 0);
}

void UiInlineTitle::tapped(const QPointF &)
{
    if (!_editing)
        start();
}

void UiInlineTitle::start()
{
    _field->setText(_value);
    // Everything is selected, so typing replaces the title at once.
    _field->setSelection(0, int(_value.size()));
    // Set before updateGeometry, so the height asked for next is that of the field.
    _editing = true;
    _field->setGeometry(rect());
    _field->setVisible(true);
    // Keeps the title itself out of the tab order while its field is open; _finish restores the
    // policy.
    setFocusPolicy(Qt::NoFocus);
    updateGeometry();
    update();
    // Focus waits for the field to be shown, and for the title still to be there.
    QPointer<UiInlineTitle> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->_editing)
            self->_field->setFocus(Qt::OtherFocusReason);
    });
}

void UiInlineTitle::_finish(bool save)
{
    const QString text = _field->text().trimmed();
    // Cleared before the field is hidden: hiding a focused field sends FocusOut, which would
    // otherwise finish a second time.
    _editing = false;
    _field->setVisible(false);
    setFocusPolicy(Qt::StrongFocus);
    updateGeometry();
    update();
    // Comes last, when the title is back at rest and the owner may call setValue. Blank text is
    // dropped and the old title stays; "  Plan " over "Plan" counts as unchanged after trimming.
    if (save && !text.isEmpty() && text != _value && _onChanged)
        _onChanged(text);
}

bool UiInlineTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _field) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool submit = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Enter ends here: the field passes it on, and the title would start again.
            if (submit && _editing && event->type() == QEvent::KeyPress) {
                _finish(true);
                return true;
            }
            // Enter as a ShortcutOverride also leaves here; it saves only with its KeyPress.
            if (key->key() != Qt::Key_Escape || !_editing)
                break;
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            _field->setText(_value);
            // Ends without saving, and the FocusOut that follows finds _editing false, so the
            // discarded text isn't saved after all.
            _finish(false);
            return true;
        }
        case QEvent::FocusOut: {
            // The field's own context menu and a switch to another window keep the edit open.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (_editing && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                _finish(true);
            break;
        }
        default:
            break;
        }
    }
    return KitWidget::eventFilter(watched, event);
}

void UiInlineTitle::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    // Follows the title's size, including the height change that start itself asks for.
    _field->setGeometry(rect());
}

KitAccessibility UiInlineTitle::accessibility() const
{
    // Pressed, it turns into its edit field, which then speaks for itself.
    KitAccessibility facts;
    facts.role = QAccessible::Button;
    facts.name = shown().text;
    facts.pressable = !_editing;
    return facts;
}
