/*
 * Shows one completed task as a row with a struck-through title, an optional line of body text and
 * wrapping chips, plus child buttons to reopen or delete it. The row paints its text and chips
 * itself. Height, painting and tooltips all recompute the chip boxes with the same helper, so they
 * agree as long as they pass it the same width. Clicks leave through the onToggle, onDelete and
 * onSelect callbacks, each of which may be unset.
 */
#include "home/completed/completed_task_row.h"

#include "app_translations.h"
#include "detail/detail_glyph_button.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

constexpr qreal completedPad = 12;
constexpr qreal completedLead = 28;  // the check circle's column
// Two 28 px buttons with 4 px between them take 60, which leaves 4 px between the text and the
// buttons.
constexpr qreal completedTrail = 64; // reopen and delete
constexpr qreal completedChipHeight = 20;
constexpr qreal chipGap = 6;

} // namespace

// The check circle and the reopen button both call onToggle. The callbacks are looked up at the
// click, so they can be assigned after construction.
CompletedTaskRow::CompletedTaskRow(QWidget *parent)
    : KitWidget(parent)
    , _check(new DetailGlyphButton(
          Icon::CheckCircle, Qt::green, QString(),
          [this] {
              if (onToggle)
                  onToggle();
          },
          {.size = QSize(24, 24), .iconPx = 20, .radius = 12}, this))
    , _reopen(new DetailGlyphButton(
          Icon::Restore, Qt::green, QString(),
          [this] {
              if (onToggle)
                  onToggle();
          },
          {.size = QSize(28, 28), .iconPx = 18, .radius = 8}, this))
    , _delete(new DetailGlyphButton(
          Icon::Delete, Qt::red, QString(),
          [this] {
              if (onDelete)
                  onDelete();
          },
          {.size = QSize(28, 28), .iconPx = 18, .radius = 8}, this))
{
    setTappable(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Chips wrap, so the row's height depends on its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _check->setObjectName(QStringLiteral("completedCheck"));
    _reopen->setObjectName(QStringLiteral("completedReopen"));
    _delete->setObjectName(QStringLiteral("completedDelete"));
    // Gives the buttons the look's colours and translated texts; all three must exist by now.
    lookChanged();
}

void CompletedTaskRow::setInputs(const NodePtr &node, const completed_tasks::RowParts &values,
                                 const KitLook &look)
{
    // The first call always counts as a change, and so does a null node on either side. The node
    // is stored even when nothing visible changed, so the row keeps the latest object.
    const bool same = _hasValues && _node && node && _node->title == node->title &&
                      values == _values && look == this->look();
    _node = node;
    if (same)
        return;
    _values = values;
    _hasValues = true;
    if (!(look == this->look()))
        setLook(look);
    // A new body, chip or font can change the height, so the layout has to ask again.
    updateGeometry();
    update();
}

void CompletedTaskRow::lookChanged()
{
    const KitLook &l = look();
    _check->setIcon(Icon::CheckCircle, l.success,
                    l.text(QStringLiteral("completed_tasks_reopen_task")));
    _reopen->setIcon(Icon::Restore, l.success,
                     l.text(QStringLiteral("completed_tasks_reopen_task")));
    _delete->setIcon(Icon::Delete, l.danger,
                     l.text(QStringLiteral("completed_tasks_delete_permanently")));
}

qreal CompletedTaskRow::_textLeft() const
{
    return completedPad + completedLead;
}

// The width left between the check column and the buttons: 380 gives 380 - 40 - 64 - 12 = 264. The
// floor of 40 keeps it positive in a very narrow row.
qreal CompletedTaskRow::_textWidth(qreal width) const
{
    return std::max<qreal>(40, width - _textLeft() - completedTrail - completedPad);
}

// Builds the chips and places them line by line. The boxes are relative to the chip area, so
// callers shift them by _textLeft() and _chipsTop(). The font measured here must be the one
// paintEvent draws with.
QList<CompletedTaskRow::Chip> CompletedTaskRow::_chips(qreal width) const
{
    const KitLook &l = look();
    const QFontMetricsF metrics(l.font(11, 600));
    QList<Chip> chips;
    if (_values.holdsOpenWork)
        chips.append({{},
                      l.text(QStringLiteral("completed_holds_open_work")),
                      l.warning,
                      Icon::None,
                      l.text(QStringLiteral("completed_holds_open_work_hint")),
                      true});
    chips.append({{}, _values.kindText, _values.kindColour, Icon::None, {}, true});
    if (!_values.area.isEmpty())
        chips.append({{}, _values.area, l.muted, Icon::Folder, {}, false});
    chips.append({{}, _values.completion, l.muted, Icon::DoneAll, {}, false});
    qreal x = 0;
    qreal y = 0;
    for (Chip &chip : chips) {
        // A badge needs 8 px of padding on each side, an icon 12 px plus a 4 px gap. The extra 1
        // absorbs rounding, so a text of 50 with an icon takes 67. A chip wider than the area is
        // capped and its text elided when painted.
        const qreal w = std::min(width, (chip.badge ? 16 : 0) + (chip.icon != Icon::None ? 16 : 0) +
                                            metrics.horizontalAdvance(chip.text) + 1);
        // The first chip of a line never wraps, which avoids blank lines. At a width of 264, chips
        // of 120, 100 and 60 start at 0, 126 and 232; the last would end at 292, so it moves to x
        // = 0, y = 24.
        if (x > 0 && x + w > width) {
            x = 0;
            y += completedChipHeight + 4;
        }
        chip.box = QRectF(x, y, w, completedChipHeight);
        x += w + chipGap;
    }
    return chips;
}

int CompletedTaskRow::heightForWidth(int width) const
{
    const KitLook &l = look();
    const qreal textWidth = _textWidth(width);
    qreal h = completedPad + QFontMetricsF(l.font(13.5, 600)).height();
    if (!_values.body.isEmpty())
        h += 2 + QFontMetricsF(l.font(12, 400)).height();
    qreal chipsBottom = 0;
    for (const Chip &chip : _chips(textWidth))
        chipsBottom = std::max(chipsBottom, chip.box.bottom());
    h += 6 + chipsBottom + completedPad;
    return int(std::ceil(h));
}

QSize CompletedTaskRow::sizeHint() const
{
    // The panel's row width; the layout asks heightForWidth for the real one.
    const int w = width() > 0 ? width() : 380;
    return QSize(w, heightForWidth(w));
}

void CompletedTaskRow::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    _placeButtons();
}

void CompletedTaskRow::_placeButtons()
{
    // The button is 4 px larger than its icon, so moving it out by 2 puts a centred icon right on
    // the padding.
    _check->move(int(completedPad - 2), int(completedPad - 2));
    const int y = (height() - _reopen->height()) / 2;
    // Placed from the right edge inwards: at a width of 380, delete sits at 340 and reopen at 340
    // - 4 - 28 = 308.
    _delete->move(int(width() - completedPad - _delete->width()), y);
    _reopen->move(_delete->x() - 4 - _reopen->width(), y);
}

void CompletedTaskRow::tapped(const QPointF &)
{
    if (onSelect)
        onSelect();
}

bool CompletedTaskRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QPointF origin(_textLeft(), 0);
        // Repeats the width and offset used for painting, so the hover areas match the drawn
        // chips.
        for (const Chip &chip : _chips(_textWidth(width()))) {
            if (!chip.tooltip.isEmpty() &&
                chip.box.translated(origin + QPointF(0, _chipsTop())).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), chip.tooltip, this);
                return true;
            }
        }
        // Over any other spot an open tooltip is hidden, and the event ends here instead of going
        // on to KitWidget.
        QToolTip::hideText();
        return true;
    }
    return KitWidget::event(event);
}

qreal CompletedTaskRow::_chipsTop() const
{
    const KitLook &l = look();
    qreal y = completedPad + QFontMetricsF(l.font(13.5, 600)).height();
    // An empty body takes no room, so the chips move up under the title.
    if (!_values.body.isEmpty())
        y += 2 + QFontMetricsF(l.font(12, 400)).height();
    return y + 6;
}

void CompletedTaskRow::paintEvent(QPaintEvent *)
{
    const KitLook &l = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a 1 px border on the pixels, keeping it sharp and inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KitWidget::paintFrame(p, box, 12,
                          isHovered() ? kit_look::withAlpha(l.muted, 0.08)
                                      : kit_look::withAlpha(l.card, 0.9),
                          kit_look::withAlpha(l.divider, 0.8));
    const qreal left = _textLeft();
    const qreal textWidth = _textWidth(width());
    qreal y = completedPad;

    QFont titleFont = l.font(13.5, 600);
    titleFont.setStrikeOut(true);
    const QFontMetricsF titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(l.onSurface);
    const QString title = _node ? _node->title : QString();
    p.drawText(QRectF(left, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
    y += titleMetrics.height();
    if (!_values.body.isEmpty()) {
        const QFont bodyFont = l.font(12, 400);
        const QFontMetricsF bodyMetrics(bodyFont);
        QString line = _values.body;
        // Only one line of height is reserved for the body, so line breaks become spaces.
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.setFont(bodyFont);
        p.setPen(l.muted);
        p.drawText(QRectF(left, y + 2, textWidth, bodyMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   bodyMetrics.elidedText(line, Qt::ElideRight, textWidth));
    }

    const QPointF origin(left, _chipsTop());
    const QFont chipFont = l.font(11, 600);
    const QFontMetricsF chipMetrics(chipFont);
    p.setFont(chipFont);
    for (const Chip &chip : _chips(textWidth)) {
        QRectF at = chip.box.translated(origin);
        if (chip.badge) {
            p.setPen(Qt::NoPen);
            p.setBrush(kit_look::withAlpha(chip.colour, l.dark ? 0.2 : 0.12));
            p.drawRoundedRect(at, 6, 6);
            // Takes off the badge padding that _chips() included in the width.
            at.adjust(8, 0, -8, 0);
        }
        if (chip.icon != Icon::None) {
            icon_painter::paint(p, chip.icon, QRectF(at.left(), at.center().y() - 6, 12, 12),
                                chip.colour);
            at.setLeft(at.left() + 16);
        }
        p.setPen(chip.colour);
        p.drawText(at, Qt::AlignLeft | Qt::AlignVCenter,
                   chipMetrics.elidedText(chip.text, Qt::ElideRight, at.width() + 1));
    }
    // Drawn last, so no text or chip covers it.
    paintFocusFrame(p, box, 12);
}

KitAccessibility CompletedTaskRow::accessibility() const
{
    KitAccessibility facts;
    facts.role = QAccessible::ListItem;
    facts.name = _node ? _node->title : QString();
    facts.pressable = isTappable();
    return facts;
}
