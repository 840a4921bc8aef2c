/*
 * Draws one row of a folder list and turns a note dropped on it into a change of that note's
 * folder. The values shown and the callbacks sit in one Inputs struct that painting, taps and
 * drops read when they run, so replacing it and repainting is enough to refresh the row. A look
 * change sets the height and button colours and then places the buttons; painting fits the count
 * chip to the left of the buttons and the label into what remains. A drag is judged on entry,
 * remembered in a hover flag while it moves, and judged again at the drop before the board is
 * updated.
 */
#include "notes_studio/notes_folder_item.h"

#include "board/store/board_store.h"
#include "icons/icon_painter.h"
#include "notes_studio/notes_draggable_note_card.h"
#include "time/domain_clock.h"

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kFolderRowRadius = 8;
constexpr int kFolderRowHeight = 32;
constexpr int kFolderInsetX = 8;
constexpr int kFolderIconSide = 16;
constexpr int kFolderActionSide = 22;

bool folderItemHasActions(const notes_studio_rules::FolderKey &key)
{
    return key.has_value();
}

bool folderItemHasDelete(const notes_studio_rules::FolderKey &key)
{
    return key && *key != notes_studio_rules::generalNotes;
}

} // namespace

NotesFolderItem::NotesFolderItem(BoardStore &board, Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _board(board)
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("notesFolderItem"));
    setTappable(true);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The buttons depend on the key the entry is made with; setInputs does not make or remove
    // them. Their lambdas read _inputs at the press, so callbacks replaced through setInputs take
    // effect at once.
    if (folderItemHasActions(_inputs.folderKey)) {
        _rename = new NotesFolderActionButton(
            Icon::Edit, QStringLiteral("notes_studio_rename"),
            [this] {
                if (_inputs.onRename)
                    _inputs.onRename();
            },
            this);
        _rename->setObjectName(QStringLiteral("renameFolder"));
    }
    if (folderItemHasDelete(_inputs.folderKey)) {
        _delete = new NotesFolderActionButton(
            Icon::Delete, QStringLiteral("detail_comments_delete"),
            [this] {
                if (_inputs.onDelete)
                    _inputs.onDelete();
            },
            this);
        _delete->setObjectName(QStringLiteral("deleteFolder"));
    }
    // A base constructor cannot reach this override, so the first height, colours and button
    // places are set here, after the buttons exist.
    lookChanged();
}

void NotesFolderItem::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    setAccessibleName(_inputs.label);
    update();
}

QSize NotesFolderItem::sizeHint() const
{
    return {220, kFolderRowHeight};
}

void NotesFolderItem::lookChanged()
{
    const KitLook &kit = look();
    // The row grows with the font but never falls below 32: a 12 pixel font gives ceil(16.8) + 12
    // = 29, so 32 stays, while an 18 pixel font gives 26 + 12 = 38.
    setFixedHeight(
        std::max(kFolderRowHeight, int(std::ceil(kit.font(12, 500).pixelSize() * 1.4)) + 12));
    if (_rename)
        _rename->setColours(kit.secondaryText(), kit_look::withAlpha(kit.note, 0.15));
    if (_delete)
        _delete->setColours(kit_look::withAlpha(kit.danger, 0.8),
                            kit_look::withAlpha(kit.danger, 0.15));
    // The buttons are centred on the height, which may just have changed.
    _placeButtons();
    update();
}

void NotesFolderItem::_placeButtons()
{
    // From the right: a gap of 2, the bin, the pencil, a gap of 2.
    int x = width() - 2;
    const int y = (height() - kFolderActionSide) / 2;
    // Starting from the right edge, a width of 220 puts the bin at x 196 and the pencil at 174.
    // Without a bin the pencil moves up to 196, since a missing button takes no room.
    for (NotesFolderActionButton *button : {_delete, _rename}) {
        if (!button)
            continue;
        x -= kFolderActionSide;
        button->setGeometry(x, y, kFolderActionSide, kFolderActionSide);
    }
}

void NotesFolderItem::resizeEvent(QResizeEvent *event)
{
    KitWidget::resizeEvent(event);
    _placeButtons();
}

void NotesFolderItem::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 1.5 wide drop outline lies outside its path, so the inset of 0.75 keeps it from
    // being cut at the widget's edge.
    const QRectF row = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // Either state highlights the icon and label, but the drop fill wins over the selection fill
    // when both hold.
    const bool lit = _inputs.selected || _dropHovered;
    if (_dropHovered) {
        painter.setPen(QPen(kit.note, 1.5));
        painter.setBrush(kit_look::withAlpha(kit.note, 0.35));
        painter.drawRoundedRect(row, kFolderRowRadius, kFolderRowRadius);
    } else if (_inputs.selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(kit.note, kit.dark ? 0.25 : 0.12));
        painter.drawRoundedRect(row, kFolderRowRadius, kFolderRowRadius);
    }
    if (hasFocus())
        paintFocusFrame(painter, row, kFolderRowRadius);

    // The count chip sits left of the buttons.
    int right = width();
    // The leftmost button sets the chip's right edge: at width 220 with both buttons that is 174 -
    // 2 = 172. With no buttons it is 220 - 8 = 212.
    for (NotesFolderActionButton *button : {_delete, _rename})
        if (button)
            right = std::min(right, button->x());
    right -= folderItemHasActions(_inputs.folderKey) ? 2 : kFolderInsetX;
    const QFont chipFont = kit.font(10, 700);
    const QString count = QString::number(_inputs.count);
    const qreal chipWidth = QFontMetricsF(chipFont).horizontalAdvance(count) + 12;
    const qreal chipHeight = QFontMetricsF(chipFont).height() + 2;
    const QRectF chip(right - chipWidth, (height() - chipHeight) / 2, chipWidth, chipHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_inputs.selected ? kit_look::withAlpha(kit.note, 0.2)
                                      : kit_look::argb(kit.dark ? 0xFF252735 : 0xFFE2E8F0));
    painter.drawRoundedRect(chip, 12, 12);
    painter.setFont(chipFont);
    painter.setPen(_inputs.selected ? kit.note : kit.secondaryText());
    painter.drawText(chip, Qt::AlignCenter, count);

    const QRectF icon(kFolderInsetX, (height() - kFolderIconSide) / 2.0, kFolderIconSide,
                      kFolderIconSide);
    icon_painter::paint(painter, _inputs.icon, icon, lit ? kit.note : kit.secondaryText());
    const QFont labelFont = kit.font(12, lit ? 700 : 500);
    painter.setFont(labelFont);
    painter.setPen(lit ? kit.note : kit.onSurface);
    const qreal labelLeft = icon.right() + 8;
    // A wide count in a narrow row could make this negative; the floor of 0 leaves the label no
    // room instead.
    const qreal labelWidth = std::max<qreal>(0, chip.left() - 6 - labelLeft);
    painter.drawText(
        QRectF(labelLeft, 0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(labelFont).elidedText(_inputs.label, Qt::ElideRight, labelWidth));
}

void NotesFolderItem::tapped(const QPointF &)
{
    if (_inputs.onTap)
        _inputs.onTap();
}

// Gives the dragged note if it can move here, and null if the drag carries no note id, the board
// does not know the id, or acceptsDrop refuses. A result other than null also means that folderKey
// has a value, which dropEvent relies on when it reads it.
NodePtr NotesFolderItem::_droppable(const QMimeData *data) const
{
    const QString id = NotesDraggableNoteCard::noteIdOf(data);
    if (id.isEmpty())
        return nullptr;
    const NodePtr note = _board.nodes().find(id);
    if (!note || !notes_studio_rules::acceptsDrop(_inputs.folderKey, *note))
        return nullptr;
    return note;
}

void NotesFolderItem::dragEnterEvent(QDragEnterEvent *event)
{
    if (!_droppable(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Set only for an accepted note; dragMoveEvent answers from this flag and so needs no board
    // lookup for each move.
    _dropHovered = true;
    update();
}

void NotesFolderItem::dragMoveEvent(QDragMoveEvent *event)
{
    if (_dropHovered)
        event->acceptProposedAction();
    else
        event->ignore();
}

void NotesFolderItem::dragLeaveEvent(QDragLeaveEvent *)
{
    _dropHovered = false;
    update();
}

void NotesFolderItem::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here, before the check,
    // and goes away for a refused drop too.
    _dropHovered = false;
    update();
    // The board may have changed since the drag entered, so the note is looked up and checked
    // afresh.
    const NodePtr note = _droppable(event->mimeData());
    if (!note) {
        event->ignore();
        return;
    }
    // The copy differs in its folder and its change time. NotesCardTextCache compares that time to
    // decide whether a note's texts must be worked out again.
    event->acceptProposedAction();
    _board.updateNode(
        note->copyWith({.area = *_inputs.folderKey, .updatedAt = DomainClock::now()}));
}

NotesFolderActionButton::NotesFolderActionButton(Icon icon, QString tooltipKey,
                                                 std::function<void()> onPressed, QWidget *parent)
    : KitWidget(parent)
    , _icon(icon)
    , _tooltipKey(std::move(tooltipKey))
    , _onPressed(std::move(onPressed))
{
    setTappable(true);
    setFixedSize(kFolderActionSide, kFolderActionSide);
    lookChanged();
}

// The owner supplies both colours and calls this again on each look change; the button's own
// lookChanged renews just the text.
void NotesFolderActionButton::setColours(const QColor &icon, const QColor &hover)
{
    _iconColour = icon;
    _hoverColour = hover;
    update();
}

void NotesFolderActionButton::lookChanged()
{
    // The button keeps the key and not the text, so each look change looks the wording up again.
    // As the button shows only an icon, the same text names it for assistive tools.
    const QString tip = look().text(_tooltipKey);
    setToolTip(tip);
    setAccessibleName(tip);
}

void NotesFolderActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus gets the same tint as the pointer.
    if (isHovered() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(_hoverColour);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QRectF box = QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5);
    icon_painter::paint(painter, _icon, box, _iconColour);
}

void NotesFolderActionButton::tapped(const QPointF &)
{
    if (_onPressed)
        _onPressed();
}
