/*
 * Lays out, paints and drives a wrapping row of chips, one per entry of types(), with a
 * word-wrapped hint under them. Nothing measured is cached: chips, widths and boxes are worked out
 * again from _type and the current look, so sizing, painting, hit testing and accessibility agree.
 * Chips and boxes are matched by index and have to stay in the order of types(). Taps, keys and
 * accessible presses all end in _choose, which stores the type, asks for a new layout and a
 * repaint, and then runs the callback.
 */
#include "selection/ui_relation_type_selector.h"

#include "app_translations.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {
constexpr qreal selectorSpacing = 6;
constexpr qreal selectorPadX = 10;
constexpr qreal selectorPadY = 5;
constexpr qreal selectorIconPx = 14;
constexpr qreal selectorIconGap = 5;
constexpr qreal selectorHintPx = 11;
constexpr qreal selectorHintLineHeight = 1.35;

Icon iconOf(const QString &type)
{
    if (type == QLatin1String("blocks"))
        return Icon::Block;
    if (type == QLatin1String("waits_for"))
        return Icon::Hourglass;
    // Covers "related" and also a type that types() does not list.
    return Icon::Link;
}

// The hint's height at a width, its lines 1.35 times the font's size apart.
qreal hintHeight(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up, which ends the loop; the lines
    // are only counted here, not positioned.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The floor of 1 keeps the line width positive when a layout asks for the height at width
        // 0.
        line.setLineWidth(std::max<qreal>(width, 1));
        ++lines;
    }
    layout.endLayout();
    // pixelSize() is -1 for a font sized in points, so the font has to be set in pixels. At 11 px
    // a line takes ceil(14.85) = 15 px. paintEvent repeats this sum, and the two must match or the
    // hint outgrows its space.
    return lines * std::ceil(font.pixelSize() * selectorHintLineHeight);
}
} // namespace

const QStringList &UiRelationTypeSelector::types()
{
    // The order is the order on screen and the index used by taps, arrow keys and accessible
    // children. Each entry also forms the translation keys, as in "relation_blocks" and
    // "relation_blocks_hint".
    static const QStringList all{QStringLiteral("related"), QStringLiteral("blocks"),
                                 QStringLiteral("waits_for")};
    return all;
}

QList<UiRelationTypeSelector::Chip> UiRelationTypeSelector::chipsFor(const QString &selected,
                                                                     const KitLook &look)
{
    using kit_look::withAlpha;
    QList<Chip> chips;
    for (const QString &type : types()) {
        Chip chip;
        chip.type = type;
        chip.label = AppTranslations::get(QStringLiteral("relation_") + type,
                                          look.translator().languageCode());
        // A selected value outside types() matches no chip, so none is drawn as chosen.
        chip.selected = type == selected;
        chip.fill = chip.selected ? withAlpha(look.accent, 0.14) : QColor(Qt::transparent);
        chip.border = chip.selected ? look.accent : withAlpha(look.muted, 0.35);
        chip.icon = chip.selected ? look.accent : look.muted;
        chip.text = chip.selected ? look.accent : look.onSurface;
        chips.append(chip);
    }
    return chips;
}

QString UiRelationTypeSelector::hintFor(const QString &selected, const KitLook &look)
{
    return look.text(QStringLiteral("relation_") + selected + QStringLiteral("_hint"));
}

// Fills rows from left to right and starts a new one when the next box would pass the width.
// Widths 100, 120 and 90 at height 24 in a width of 240 give x = 0, x = 106 and, as 232 + 90 is
// too wide, a third box at x = 0, y = 30.
QList<QRectF> UiRelationTypeSelector::wrap(const QList<qreal> &widths, qreal height, qreal width)
{
    QList<QRectF> boxes;
    qreal x = 0;
    qreal y = 0;
    for (qreal w : widths) {
        // The test for x > 0 keeps a box wider than the whole row at the start of its row; without
        // it an empty row would come first. Such a box runs past the width.
        if (x > 0 && x + w > width) {
            x = 0;
            y += height + selectorSpacing;
        }
        boxes.append(QRectF(x, y, w, height));
        x += w + selectorSpacing;
    }
    return boxes;
}

UiRelationTypeSelector::UiRelationTypeSelector(std::function<void(const QString &)> onChanged,
                                               const QString &initialType, QWidget *parent)
    : KitWidget(parent)
    , _type(initialType)
    , _onChanged(std::move(onChanged))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Matches the hasHeightForWidth override: the wrapping of both chips and hint makes the height
    // depend on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setTappable(true);
}

qreal UiRelationTypeSelector::_chipHeight() const
{
    // The taller of icon and text decides: a text height of 15 gives 10 + 15 = 25.
    return std::ceil(2 * selectorPadY +
                     std::max(selectorIconPx, QFontMetricsF(look().font(12, 600)).height()));
}

QList<qreal> UiRelationTypeSelector::_chipWidths() const
{
    const QFontMetricsF metrics(look().font(12, 600));
    QList<qreal> widths;
    // Padding, icon and gap take 39 px before the text, so an advance of 50.3 gives ceil(89.3) =
    // 90. The font has to be the one paintEvent draws the labels with.
    for (const Chip &chip : chipsFor(_type, look()))
        widths.append(std::ceil(2 * selectorPadX + selectorIconPx + selectorIconGap +
                                metrics.horizontalAdvance(chip.label)));
    return widths;
}

QList<QRectF> UiRelationTypeSelector::_boxesAt(qreal width) const
{
    return wrap(_chipWidths(), _chipHeight(), width);
}

QList<QRectF> UiRelationTypeSelector::chipBoxes() const
{
    return _boxesAt(width());
}

// Adds the rows of chips, one gap and the hint. Two rows of 25 px end at 56, and with the gap and
// a one-line hint of 15 px the result is 77.
int UiRelationTypeSelector::heightForWidth(int width) const
{
    const QList<QRectF> boxes = _boxesAt(width);
    // wrap only ever moves down, so the last box has the lowest bottom edge.
    const qreal chips = boxes.isEmpty() ? 0 : boxes.last().bottom();
    return int(
        std::ceil(chips + selectorSpacing +
                  hintHeight(hintFor(_type, look()), look().font(selectorHintPx, 400), width)));
}

QSize UiRelationTypeSelector::sizeHint() const
{
    qreal width = 0;
    for (qreal w : _chipWidths())
        width += w + selectorSpacing;
    // The loop adds a gap after each chip, so the last one is taken off again. Chip widths are
    // whole numbers, so int() cuts nothing and at this width the chips just fit in one row: 90, 80
    // and 100 give 282.
    width = std::max<qreal>(width - selectorSpacing, 280);
    return QSize(int(width), heightForWidth(int(width)));
}

// The narrowest useful width is that of the widest chip; the height is then the one needed with
// the chips wrapped and the hint broken at that width.
QSize UiRelationTypeSelector::minimumSizeHint() const
{
    qreal widest = 0;
    for (qreal w : _chipWidths())
        widest = std::max(widest, w);
    return QSize(int(widest), heightForWidth(int(widest)));
}

void UiRelationTypeSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Chip> chips = chipsFor(_type, look());
    const QList<QRectF> boxes = chipBoxes();
    const QFont font = look().font(12, 600);
    painter.setFont(font);
    for (qsizetype i = 0; i < chips.size(); ++i) {
        const Chip &chip = chips[i];
        const QRectF box = boxes[i];
        paintFrame(painter, box, box.height() / 2, chip.fill, chip.border);
        // The focus frame goes on the chosen chip, since that is where the arrow keys start from.
        if (chip.selected)
            paintFocusFrame(painter, box, box.height() / 2);
        icon_painter::paint(painter, iconOf(chip.type),
                            QRectF(box.left() + selectorPadX, box.center().y() - selectorIconPx / 2,
                                   selectorIconPx, selectorIconPx),
                            chip.icon);
        painter.setPen(chip.text);
        painter.drawText(box.adjusted(selectorPadX + selectorIconPx + selectorIconGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, chip.label);
    }
    const qreal top = boxes.isEmpty() ? 0 : boxes.last().bottom() + selectorSpacing;
    const QFont hintFont = look().font(selectorHintPx, 400);
    QTextLayout layout(hintFor(_type, look()), hintFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    // The same line height as in hintHeight, so the drawn hint fills just the height that
    // heightForWidth asked for.
    const qreal lineHeight = std::ceil(hintFont.pixelSize() * selectorHintLineHeight);
    qreal y = top;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += lineHeight;
    }
    layout.endLayout();
    painter.setPen(look().muted);
    // The lines already carry their place in the widget, so the layout is drawn at the origin.
    layout.draw(&painter, QPointF(0, 0));
}

// The single place where the choice changes after construction. It also runs the callback when the
// type was already chosen, so the receiver must accept repeats.
void UiRelationTypeSelector::_choose(const QString &type)
{
    _type = type;
    // Another hint may wrap to another number of lines, which changes the height.
    updateGeometry();
    update();
    // Comes last, so the callback already reads the new choice from type().
    if (_onChanged)
        _onChanged(type);
}

void UiRelationTypeSelector::tapped(const QPointF &point)
{
    const QList<QRectF> boxes = chipBoxes();
    // Boxes share their index with types(). A tap in a gap or on the hint hits no box and changes
    // nothing.
    for (qsizetype i = 0; i < boxes.size(); ++i)
        if (boxes[i].contains(point))
            return _choose(types()[i]);
}

void UiRelationTypeSelector::keyPressEvent(QKeyEvent *event)
{
    // This is -1 for a type outside types(); either arrow then leads to the first entry after the
    // clamp.
    const qsizetype at = types().indexOf(_type);
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        event->accept();
        // The choice stops at both ends instead of going round, and an arrow pressed at an end
        // reports the same type again. The upper bound 2 is the last index of types() and has to
        // change with that list.
        const qsizetype next =
            std::clamp<qsizetype>(at + (event->key() == Qt::Key_Left ? -1 : 1), 0, 2);
        _choose(types()[next]);
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        // Confirms the present choice by reporting it once more.
        _choose(_type);
        return;
    }
    KitWidget::keyPressEvent(event);
}

KitAccessibility UiRelationTypeSelector::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::Grouping;
    // The hint is painted text without a child of its own, so it reaches assistive tools as the
    // group's description.
    facts.description = hintFor(_type, look());
    return facts;
}

int UiRelationTypeSelector::accessibleChildCount() const
{
    return int(types().size());
}

KitAccessibility UiRelationTypeSelector::accessibleChild(int index) const
{
    const QList<Chip> chips = chipsFor(_type, look());
    if (index < 0 || index >= chips.size())
        return {};
    KitAccessibility facts;
    facts.role = QAccessible::RadioButton;
    facts.name = chips.at(index).label;
    facts.checked = chips.at(index).selected;
    facts.pressable = true;
    return facts;
}

QRect UiRelationTypeSelector::accessibleChildRect(int index) const
{
    // value() gives an empty box for an index out of range, so no check is needed; toAlignedRect
    // rounds outwards to whole pixels.
    return chipBoxes().value(index).toAlignedRect();
}

bool UiRelationTypeSelector::accessiblePressChild(int index)
{
    if (index < 0 || index >= types().size())
        return false;
    // Takes the same path as a tap, callback included.
    _choose(types().at(index));
    return true;
}
