/*
 * Draws a list of note cards on one widget and turns mouse and key input into the open, delete and
 * open-task callbacks. No card has a widget or a stored position: columnsFor, heightFor and
 * cardRect derive places from index and width, and painting, hit tests, hover and focus all rely
 * on them. The hover, press and focus indices are positions in _cards, so setCards resets or
 * clamps them when the count changes. Card texts are filled at the first paint or at the start of
 * a drag, and setCards carries them over while a card shows the same.
 */
#include "notes_studio/notes_card_flow.h"

#include "notes_studio/notes_draggable_note_card.h"

#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScrollArea>
#include <QToolTip>

#include <utility>

namespace {

constexpr int kFlowStepX = NotesNoteCard::width + NotesCardFlow::gap;
constexpr int kFlowStepY = NotesNoteCard::height + NotesCardFlow::gap;

// Two cards show the same when every shown value is the same.
bool notesFlowSameCard(const NotesNoteCard &a, const NotesNoteCard &b)
{
    // textsFilled is left out on purpose: a fresh card without texts still equals the shown one
    // that has them, which lets setCards keep the work already done.
    return a.note == b.note && a.folder == b.folder && a.title == b.title && a.task == b.task &&
           a.preview == b.preview && a.words == b.words && a.date == b.date;
}

} // namespace

NotesCardFlow::NotesCardFlow(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("notesCardFlow"));
    // Without tracking, moves would arrive only while a button is held and hovering would not
    // show.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int NotesCardFlow::columnsFor(int width)
{
    // The last column needs no gap after it, so one gap is added before dividing. With 260-wide
    // cards the step is 276: width 812 gives 828 / 276 = 3 columns, width 811 gives 2.
    return std::max(1, (width + gap) / kFlowStepX);
}

int NotesCardFlow::heightFor(int count, int width)
{
    if (count <= 0)
        return 0;
    // Rounds up to whole rows, and the gap below the last row is taken off again. Seven cards at
    // width 812 make (7 + 3 - 1) / 3 = 3 rows, 3 * 196 - 16 = 572 high.
    const int rows = (count + columnsFor(width) - 1) / columnsFor(width);
    return rows * kFlowStepY - gap;
}

QRect NotesCardFlow::cardRect(int index, int width)
{
    const int columns = columnsFor(width);
    // Index 4 in three columns is column 1 of row 1, so its corner is at (276, 196).
    return QRect((index % columns) * kFlowStepX, (index / columns) * kFlowStepY,
                 NotesNoteCard::width, NotesNoteCard::height);
}

void NotesCardFlow::setCards(QList<NotesNoteCard> cards)
{
    const int w = width();
    // Cards are compared by position here, and the hover, press and focus indices stay as they
    // are. The height cannot change either, so _fitHeight is not needed.
    if (cards.size() == _cards.size()) {
        // The same number of cards: repaint only the ones that changed.
        QRegion changed;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (notesFlowSameCard(cards.at(i), _cards.at(i)))
                // Its texts and laid-out preview stay.
                cards[i] = _cards.at(i);
            else
                changed += cardRect(int(i), w).adjusted(-4, -4, 4, 6);
        }
        _cards = std::move(cards);
        if (!changed.isEmpty())
            update(changed);
        return;
    }
    // Cards of notes shown before keep their texts and laid-out previews.
    QHash<const Node *, qsizetype> before;
    // Maps each note to its old position, so a card is found again after others were added or
    // removed before it. Cards without filled texts have nothing worth keeping.
    for (qsizetype i = 0; i < _cards.size(); ++i)
        if (_cards.at(i).textsFilled)
            before.insert(_cards.at(i).note.get(), i);
    for (NotesNoteCard &card : cards) {
        const qsizetype at = before.value(card.note.get(), -1);
        if (at >= 0 && notesFlowSameCard(card, _cards.at(at)))
            card = _cards.at(at);
    }
    _cards = std::move(cards);
    _hoverIndex = -1;
    _pressIndex = -1;
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs a range
    // that is not reversed.
    _focusIndex = std::clamp(_focusIndex, 0, std::max(0, int(_cards.size()) - 1));
    _fitHeight();
    update();
}

void NotesCardFlow::setLook(const NotesCardLook &look)
{
    _look = look;
    // Fonts and the language may have changed: the previews are laid out again.
    for (NotesNoteCard &card : _cards)
        card.textsFilled = false;
    update();
}

void NotesCardFlow::_fitHeight()
{
    const int h = heightFor(int(_cards.size()), width());
    // setFixedHeight also sets the minimum height, so this compares with the height set last. The
    // resize it causes comes back through resizeEvent, finds the same height for the same width
    // and stops here.
    if (h != minimumHeight())
        setFixedHeight(h);
}

int NotesCardFlow::heightForWidth(int width) const
{
    return heightFor(int(_cards.size()), width);
}

QSize NotesCardFlow::sizeHint() const
{
    return {NotesNoteCard::width, heightFor(int(_cards.size()), width())};
}

void NotesCardFlow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fitHeight();
}

int NotesCardFlow::cardAt(const QPoint &point) const
{
    // Integer division rounds towards zero, so x = -5 would otherwise count as column 0.
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int column = point.x() / kFlowStepX;
    const int row = point.y() / kFlowStepY;
    // The strip right of the last column would otherwise yield the index of the next row's first
    // card.
    if (column >= columnsFor(width()))
        return -1;
    const int index = row * columnsFor(width()) + column;
    // The division also assigns the gaps to a card; the box test rejects them.
    if (index >= _cards.size() || !cardRect(index, width()).contains(point))
        return -1;
    return index;
}

void NotesCardFlow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    const int columns = columnsFor(width());
    // Starts up to one gap early: an exposed top of 200 gives (200 - 16) / 196 = 0. Cards that do
    // not reach the exposed area are skipped by the test below, whose margin matches the one
    // setCards repaints.
    const int firstRow = std::max(0, (exposed.top() - gap) / kFlowStepY);
    const int lastRow = exposed.bottom() / kFlowStepY;
    _paintedCards = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            // Indices rise along the rows, so nothing after this one exists either.
            if (index >= _cards.size())
                return;
            const QRect box = cardRect(index, width());
            if (!box.adjusted(-4, -4, 4, 6).intersects(exposed))
                continue;
            // A reference, so that the filled texts stay in _cards for later paints.
            NotesNoteCard &card = _cards[index];
            if (!card.textsFilled && _texts)
                card.fillTexts(*_texts);
            const bool dragged = !_draggedId.isEmpty() && card.note->id == _draggedId;
            // Set for each card because the painter keeps its opacity from one card to the next.
            painter.setOpacity(dragged ? NotesDraggableNoteCard::placeOpacity : 1.0);
            card.paint(painter, box.topLeft(), _look,
                       index == _hoverIndex ? _hoverPart : NotesNoteCard::Part::None);
            if (index == _focusIndex && hasFocus()) {
                painter.setOpacity(1.0);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(_look.accent, 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 12, 12);
            }
            ++_paintedCards;
        }
    }
}

void NotesCardFlow::_setHover(int index, NotesNoteCard::Part part)
{
    // Called for each mouse move, so an unchanged card and part must not cause a repaint.
    // Otherwise both the card left and the card entered are repainted.
    if (index == _hoverIndex && part == _hoverPart)
        return;
    if (_hoverIndex >= 0)
        update(cardRect(_hoverIndex, width()));
    _hoverIndex = index;
    _hoverPart = part;
    if (index >= 0)
        update(cardRect(index, width()));
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool NotesCardFlow::event(QEvent *event)
{
    // The whole flow is one widget, so the tip is chosen from the card part under the pointer.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = cardAt(help->pos());
        QString tip;
        if (index >= 0) {
            const QPoint local = help->pos() - cardRect(index, width()).topLeft();
            const NotesNoteCard::Part part = _cards.at(index).partAt(local, _look);
            if (part == NotesNoteCard::Part::Delete)
                tip = _look.kit.text(QStringLiteral("note_delete_title"));
            else if (part == NotesNoteCard::Part::Task)
                tip = _look.kit.text(QStringLiteral("notes_studio_open_task_in_board"));
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void NotesCardFlow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press is only remembered; the click happens on release, unless a drag starts first.
    _pressAt = event->position().toPoint();
    _pressIndex = cardAt(_pressAt);
    _pressPart = _pressIndex < 0
                     ? NotesNoteCard::Part::None
                     : _cards.at(_pressIndex)
                           .partAt(_pressAt - cardRect(_pressIndex, width()).topLeft(), _look);
}

void NotesCardFlow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) && _pressIndex >= 0 &&
        (at - _pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // A copy, because the drag runs a nested event loop in which setCards may replace the
        // list.
        NotesNoteCard card = _cards.at(_pressIndex);
        if (!card.textsFilled && _texts)
            card.fillTexts(*_texts);
        const QPoint grab = _pressAt - cardRect(_pressIndex, width()).topLeft();
        // Ends the press, so a release after the drag is not taken for a click.
        _pressIndex = -1;
        // paintEvent fades the card by id rather than by index, so the right one stays faded if
        // the cards change during the drag.
        _draggedId = card.note->id;
        update();
        // The flow may be destroyed while the drag runs; members may be touched afterwards only if
        // it still exists.
        const QPointer<NotesCardFlow> self(this);
        NotesDraggableNoteCard::drag(this, card, _look, grab);
        if (!self)
            return;
        _draggedId.clear();
        update();
        return;
    }
    const int index = cardAt(at);
    _setHover(index, index < 0
                         ? NotesNoteCard::Part::None
                         : _cards.at(index).partAt(at - cardRect(index, width()).topLeft(), _look));
}

void NotesCardFlow::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken before the checks, so a release of any button ends the press.
    const int pressed = std::exchange(_pressIndex, -1);
    if (event->button() != Qt::LeftButton || pressed < 0)
        return;
    const QPoint at = event->position().toPoint();
    if (cardAt(at) != pressed)
        return;
    const NotesNoteCard::Part part =
        _cards.at(pressed).partAt(at - cardRect(pressed, width()).topLeft(), _look);
    // Press and release must meet the same part: pressing the bin and sliding onto the title of
    // that card does nothing.
    if (part != _pressPart)
        return;
    // Copies: a callback may replace the cards.
    const NodePtr note = _cards.at(pressed).note;
    const NodePtr task = _cards.at(pressed).task;
    if (part == NotesNoteCard::Part::Delete) {
        if (_inputs.onDelete)
            _inputs.onDelete(note);
    } else if (part == NotesNoteCard::Part::Task) {
        if (_inputs.onOpenTask)
            _inputs.onOpenTask(task);
    } else if (_inputs.onOpen) {
        _inputs.onOpen(note);
    }
}

void NotesCardFlow::keyPressEvent(QKeyEvent *event)
{
    // _focusIndex is 0 for an empty list and would point at no card.
    if (_cards.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int columns = columnsFor(width());
    int next = _focusIndex;
    switch (event->key()) {
    case Qt::Key_Left:
        next -= 1;
        break;
    case Qt::Key_Right:
        next += 1;
        break;
    case Qt::Key_Up:
        next -= columns;
        break;
    case Qt::Key_Down:
        next += columns;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (_inputs.onOpen)
            _inputs.onOpen(_cards.at(_focusIndex).note);
        return;
    case Qt::Key_Delete:
        if (_inputs.onDelete)
            _inputs.onDelete(_cards.at(_focusIndex).note);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Moves past either end stop at the first or last card: with 7 cards in 3 columns, Down from 5
    // gives 8 and lands on 6. Left and Right run on across row ends.
    next = std::clamp(next, 0, int(_cards.size()) - 1);
    if (next == _focusIndex)
        return;
    update(cardRect(_focusIndex, width()));
    _focusIndex = next;
    update(cardRect(_focusIndex, width()));
    // The scroll area around the flow brings the card into view.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            const QPoint centre = mapTo(scroll->widget(), cardRect(_focusIndex, width()).center());
            // The vertical margin is half a card plus a gap around the centre, 90 + 16 = 106, so
            // the whole card is shown and not just its middle.
            scroll->ensureVisible(centre.x(), centre.y(), 0, NotesNoteCard::height / 2 + gap);
            break;
        }
    }
}

void NotesCardFlow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus ring is drawn only while the flow has focus, so gaining or losing it repaints that
    // card.
    if (!_cards.isEmpty())
        update(cardRect(_focusIndex, width()));
}

void NotesCardFlow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (!_cards.isEmpty())
        update(cardRect(_focusIndex, width()));
}

void NotesCardFlow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // No move event follows once the pointer is outside, so the hover must be cleared here.
    _setHover(-1, NotesNoteCard::Part::None);
}
