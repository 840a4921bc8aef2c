/*
 * Draws a property row as a focusable line with an editor area below it that slides open. Setters
 * write into _input and call _refresh, which derives the visible parts through partsFor and gives
 * three tweens their targets; the tweens then repaint the row or the line, or resize the editor
 * area. The line holds no state of its own beyond a cache of elided text: it reads the row's parts
 * and reports hover and taps back. The row never expands itself, since a tap or Escape only calls
 * onTap and the owner answers with setExpanded.
 */
#include "editing/ui_inline_edit_row.h"

#include "icons/icon_painter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal inset = 8;
constexpr qreal rowIconPx = 15;
constexpr qreal rowIconGap = 8;
constexpr qreal labelWidth = 104;
constexpr qreal clearPx = 14;
constexpr qreal clearInset = 2;
constexpr qreal indicatorGap = 4;

// The label's column: 104 px at the text scale 1, growing with the scale, and never narrower
// than the label itself, so no label is cut.
qreal labelColumn(const QFont &font, const QString &label, double textScale)
{
    // At scale 1.25 the column is 130 px; a label 140.2 px wide raises it to 141 + 8 = 149. The
    // added gap keeps a long label off the value that starts right after it.
    return std::max(labelWidth * textScale,
                    std::ceil(QFontMetricsF(font).horizontalAdvance(label)) + rowIconGap);
}

// Painting and clearButtonBox both need this size; if they differed, the clear button would slide
// under the indicator.
qreal indicatorPx(UiInlineEditRow::Indicator indicator)
{
    return indicator == UiInlineEditRow::Indicator::Pencil ? 14 : 16;
}
} // namespace

// The row's line: everything but the editor. It takes focus so the row is reachable by
// keyboard; Enter or Space taps it.
class InlineRowLine : public KitWidget
{
public:
    explicit InlineRowLine(UiInlineEditRow *row)
        : KitWidget(row)
        , _row(row)
    {
        setTappable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The label and value fonts differ, so the taller one counts, and the 16 px arrow sets the
        // floor: a line is at least 8 + 16 + 8 = 32 px high.
        const qreal text = std::max(QFontMetricsF(look().font(13, 600)).height(),
                                    QFontMetricsF(look().font(12, 500)).height());
        return QSize(260, int(std::ceil(2 * inset + std::max<qreal>(text, 16))));
    }

    KitAccessibility accessibility() const override
    {
        const UiInlineEditRow::Parts parts = _row->parts();
        KitAccessibility facts;
        facts.role = QAccessible::Button;
        facts.name = _row->_label;
        // A placeholder is not a value, so it is not announced as one.
        facts.description = parts.showPlaceholder ? QString() : parts.shownValue;
        facts.pressable = true;
        return facts;
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void hoverChanged() override { _row->_lineHovered(isHovered()); }
    void tapped(const QPointF &point) override { _row->_lineTapped(point); }

private:
    // The value as shown at this width and font: the panel repaints its rows whenever the board
    // under it moves, and eliding shapes the whole text again.
    const QString &_elided(const QString &value, const QFont &font, qreal width)
    {
        // The cached width starts at -1, which no real width equals because the caller floors it
        // at 0; the first call therefore computes. The returned reference holds the text only
        // until the next call with other input.
        if (value != _elidedFrom || width != _elidedWidth || font != _elidedFont) {
            _elidedFrom = value;
            _elidedWidth = width;
            _elidedFont = font;
            _elidedText = QFontMetricsF(font).elidedText(value, Qt::ElideRight, width);
        }
        return _elidedText;
    }

    UiInlineEditRow *_row;
    QString _elidedFrom;
    QString _elidedText;
    qreal _elidedWidth = -1;
    QFont _elidedFont;
};

// Paints no background: the hover and expanded fill comes from the row underneath, which also
// covers the editor area.
void InlineRowLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const UiInlineEditRow::Parts parts = _row->parts();
    paintFocusFrame(painter, QRectF(rect()), 8);
    const qreal mid = height() / 2.0;
    qreal x = inset;
    icon_painter::paint(painter, _row->_icon, QRectF(x, mid - rowIconPx / 2, rowIconPx, rowIconPx),
                        parts.muted);
    painter.setFont(_row->labelFont());
    painter.setPen(parts.muted);
    const QRectF label = _row->labelBox();
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, _row->_label);
    x = label.right();

    const qreal indicatorSize = indicatorPx(parts.indicator);
    const qreal indicatorLeft = width() - inset - indicatorSize;
    const QRectF clear = _row->clearButtonBox();
    // The value ends before the clear button if there is one, else before the indicator. At width
    // 260 with an arrow the indicator starts at 236, so the value ends at 232, or at 214 with the
    // clear button. The indicator's room is kept even while it is invisible, so the text doesn't
    // shift on hover.
    const qreal valueRight = parts.showClear ? clear.left() : indicatorLeft - indicatorGap;
    const QFont valueFont = look().font(13, parts.valueWeight);
    painter.setFont(valueFont);
    painter.setPen(parts.valueColour);
    const qreal valueWidth = std::max<qreal>(0, valueRight - x);
    painter.drawText(QRectF(x, 0, valueWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     _elided(parts.shownValue, valueFont, valueWidth));
    if (parts.showClear)
        icon_painter::paint(painter, Icon::Close,
                            clear.adjusted(clearInset, clearInset, -clearInset, -clearInset),
                            parts.muted);
    // Drawn last because the opacity stays set on the painter and would fade whatever followed.
    const qreal opacity = _row->_indicator->value();
    if (opacity > 0) {
        painter.setOpacity(opacity);
        const Icon icon = parts.indicator == UiInlineEditRow::Indicator::ArrowUp ? Icon::ChevronUp
                          : parts.indicator == UiInlineEditRow::Indicator::ArrowDown
                              ? Icon::ChevronDown
                              : Icon::Edit;
        icon_painter::paint(
            painter, icon,
            QRectF(indicatorLeft, mid - indicatorSize / 2, indicatorSize, indicatorSize),
            parts.muted);
    }
}

// Depends on nothing but its arguments, so the whole appearance can be checked without a widget.
// Expanded wins over hovered for the fill, and an empty value means placeholder, lighter weight
// and no clear button.
UiInlineEditRow::Parts UiInlineEditRow::partsFor(const Inputs &input, const KitLook &look)
{
    using kit_look::withAlpha;
    Parts parts;
    parts.muted = look.muted;
    parts.fill = input.expanded  ? withAlpha(look.onSurface, 0.05)
                 : input.hovered ? withAlpha(look.onSurface, 0.035)
                                 : QColor(Qt::transparent);
    parts.showPlaceholder = input.value.isEmpty();
    parts.shownValue = parts.showPlaceholder ? input.placeholder : input.value;
    parts.valueColour = parts.showPlaceholder ? withAlpha(look.muted, 0.75)
                                              : input.valueColor.value_or(look.onSurface);
    parts.valueWeight = parts.showPlaceholder ? 400 : 600;
    parts.showClear = input.hasClear && !input.value.isEmpty();
    parts.indicator = !input.hasEditor ? Indicator::Pencil
                      : input.expanded ? Indicator::ArrowUp
                                       : Indicator::ArrowDown;
    // A row with an editor and a value keeps its arrow visible; an empty one, or one with only the
    // pencil, shows its indicator on hover or while expanded.
    const bool shown =
        input.hovered || input.expanded || (input.hasEditor && !input.value.isEmpty());
    parts.indicatorOpacity = shown ? 1 : 0;
    return parts;
}

UiInlineEditRow::UiInlineEditRow(Icon icon, const QString &label, QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _label(label)
    , _line(new InlineRowLine(this))
    , _editorArea(new QWidget(this))
    , _editorLayout(new QVBoxLayout(_editorArea))
    , _fill(new KitTween(
          0, kit_motion::frameMs, [this] { update(); }, this))
    , _indicator(new KitTween(
          0, kit_motion::hintMs, [this] { _line->update(); }, this))
    , _open(new KitTween(
          0, kit_motion::openMs, [this] { _placeEditor(); }, this, QEasingCurve::OutCubic))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_line);
    column->addWidget(_editorArea);
    _editorLayout->setContentsMargins(8, 0, 8, 10);
    // Matches _open, which starts at 0.
    _editorArea->setVisible(false);
    // Lets Escape work while the line has the focus; editors are watched when setEditor takes
    // them.
    _watch(_line);
    // Needs the line and all three tweens, so it comes last.
    _refresh();
}

void UiInlineEditRow::setValue(const QString &value)
{
    // Screens set every row again after each change of the node; an unchanged row stays unpainted.
    if (_input.value == value)
        return;
    _input.value = value;
    _refresh();
}

void UiInlineEditRow::setPlaceholder(const QString &placeholder)
{
    if (_input.placeholder == placeholder)
        return;
    _input.placeholder = placeholder;
    _refresh();
}

void UiInlineEditRow::setValueColor(std::optional<QColor> colour)
{
    if (_input.valueColor == colour)
        return;
    _input.valueColor = colour;
    _refresh();
}

void UiInlineEditRow::setExpanded(bool expanded)
{
    if (_input.expanded == expanded)
        return;
    _input.expanded = expanded;
    _refresh();
}

void UiInlineEditRow::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
}

void UiInlineEditRow::setEditor(QWidget *editor)
{
    if (_editor == editor)
        return;
    // Deletion waits for the event loop, so an editor may be replaced from one of its own signal
    // handlers. Passing null removes the editor and turns the indicator back into a pencil.
    if (_editor)
        _editor->deleteLater();
    _editor = editor;
    _input.hasEditor = editor != nullptr;
    if (editor) {
        _editorLayout->addWidget(editor);
        _watch(editor);
    }
    _refresh();
}

void UiInlineEditRow::setOnClear(std::function<void()> onClear)
{
    _onClear = std::move(onClear);
    // Tests the member, as the parameter has been moved from. An empty function withdraws the
    // button.
    _input.hasClear = bool(_onClear);
    _refresh();
}

UiInlineEditRow::Parts UiInlineEditRow::parts() const
{
    return partsFor(_input, look());
}

QFont UiInlineEditRow::labelFont() const
{
    return look().font(12, 500);
}

QRectF UiInlineEditRow::labelBox() const
{
    const qreal left = inset + rowIconPx + rowIconGap;
    // The label starts at 8 + 15 + 8 = 31, behind the icon. Coordinates are those of the line.
    return QRectF(left, 0, labelColumn(labelFont(), _label, look().textScale), _line->height());
}

QRectF UiInlineEditRow::clearButtonBox() const
{
    if (!parts().showClear)
        return {};
    // The padding widens the 14 px icon to an 18 px target. At width 260 with an arrow it spans
    // 214 to 232, leaving 4 px before the indicator.
    const qreal side = clearPx + 2 * clearInset;
    const qreal right = _line->width() - inset - indicatorPx(parts().indicator) - indicatorGap;
    return QRectF(right - side, (_line->height() - side) / 2, side, side);
}

void UiInlineEditRow::_refresh()
{
    const Parts now = parts();
    // Only the alpha is animated; paintEvent always applies it to onSurface. A fill of another
    // colour in partsFor would not show.
    _fill->setTarget(now.fill.alphaF());
    _indicator->setTarget(now.indicatorOpacity);
    // Expanding without an editor changes the fill and indicator but opens no area.
    _open->setTarget(_input.expanded && _editor ? 1 : 0);
    _line->update();
    update();
}

void UiInlineEditRow::_placeEditor()
{
    // The editor area grows from the top: its height follows the opening share.
    const qreal share = _open->value();
    _editorArea->setVisible(share > 0);
    // Once fully open the cap is lifted, so an editor that grows later isn't cut off. Before that
    // the height is a share of the hint: 120 px at 0.25 gives 30.
    if (share >= 1)
        _editorArea->setMaximumHeight(QWIDGETSIZE_MAX);
    else
        _editorArea->setMaximumHeight(int(std::lround(_editorArea->sizeHint().height() * share)));
    updateGeometry();
}

void UiInlineEditRow::_lineHovered(bool hovered)
{
    _input.hovered = hovered;
    _refresh();
}

void UiInlineEditRow::_lineTapped(const QPointF &point)
{
    // The rectangle is empty when clearing isn't offered, so such a tap falls through to onTap. A
    // tap on the button never reaches onTap.
    if (clearButtonBox().contains(point)) {
        if (_onClear)
            _onClear();
        return;
    }
    if (_onTap)
        _onTap();
}

// Covers the widget and its descendants at this moment; later ones come in through ChildAdded.
// Watching a widget twice is harmless, since Qt moves an installed filter instead of adding a
// second.
void UiInlineEditRow::_watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool UiInlineEditRow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            _watch(child);
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeat is passed over, so holding Escape doesn't call onTap again and again.
        if (key->key() != Qt::Key_Escape || !_input.expanded || key->isAutoRepeat())
            break;
        // Claiming the override keeps window shortcuts on Escape from taking the key first.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (_onTap)
            _onTap();
        // Consumed even without a handler. Otherwise the key would travel to the parent widgets,
        // which may be watched too, and onTap could run more than once.
        return true;
    }
    default:
        break;
    }
    return KitWidget::eventFilter(watched, event);
}

void UiInlineEditRow::paintEvent(QPaintEvent *)
{
    const qreal alpha = _fill->value();
    if (alpha <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit_look::withAlpha(look().onSurface, alpha));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
