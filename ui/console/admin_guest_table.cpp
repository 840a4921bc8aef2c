/*
 * Shows guests as painted rows and turns clicks and keys on a row into the owner's callbacks.
 * setInputs stores the guests and callbacks, captures the current instant and then tells the base
 * table that its rows changed; the overrides below answer from that stored state. Painting,
 * deletionText and isUrgentRow share the captured instant, so they agree with each other however
 * late a repaint comes. Painting and hit testing both take their cells from columns(), which is
 * why the bin's rectangle has to be worked out the same way in both places.
 */
#include "console/admin_guest_table.h"

#include "console/admin_table_paint.h"
#include "console/admin_user_table_model.h"
#include "statistics/stat_text.h"

#include <QPainter>
#include <QVBoxLayout>

namespace table = admin_user_table;

namespace {

// The order is a contract: _paintRow picks these columns by index 0 to 5, and deleteRect takes the
// last one for the bin. Moving or adding a column means changing both.
QList<AdminTableColumn> guestColumns()
{
    using Column = AdminTableColumn;
    return {Column::flexible(3, QStringLiteral("admin_guest_column")),
            Column::flexible(2, QStringLiteral("admin_user_created")),
            Column::flexible(2, QStringLiteral("admin_user_last_active")),
            Column::flexible(2, QStringLiteral("admin_user_items")),
            Column::flexible(3, QStringLiteral("admin_guest_deleted_at")),
            Column::fixed(AdminGuestTable::deleteWidth)};
}

} // namespace

AdminGuestTable::AdminGuestTable(Inputs inputs, QWidget *parent)
    : AdminTable(QStringLiteral("adminGuestRows"), guestColumns(), rowHeight,
                 QStringLiteral("admin_no_guests"), parent)
    , _title(new StatText({}, {.size = 15, .weight = 700, .color = QColor()}))
    , _hint(new StatText({}, {.size = 12, .color = QColor(), .wrap = true}))
{
    setObjectName(QStringLiteral("adminGuestTable"));
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(rowInset + 2, 14, rowInset, 14);
    titles->setSpacing(4);
    titles->addWidget(_title);
    titles->addWidget(_hint);
    _setBar(titles);
    // Both labels were made without text and with an invalid colour; this gives them their first
    // wording and colours from the look.
    _texts();
    setInputs(std::move(inputs));
}

void AdminGuestTable::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    // Taken before the rows are announced as changed, so whatever that triggers already counts
    // from the new instant. Later repaints, such as after a look change, keep it: the countdown
    // moves on with the next setInputs.
    _nowMicros = table::nowMicros();
    _rowsChanged();
}

QString AdminGuestTable::remainingLabel(const QDateTime &deleteAt, qint64 nowMicros,
                                        const Translator &texts)
{
    return table::remainingLabel(deleteAt, nowMicros, texts);
}

// Follows the same branches as the deletion cell in _paintRow, so the text equals what is painted.
// The index must be that of an existing guest; unlike _activate, this does not check it.
QString AdminGuestTable::deletionText(qsizetype index) const
{
    const AdminUser &guest = _inputs.guests.at(index);
    if (!guest.deleteAt)
        return QStringLiteral("–");
    return remainingLabel(*guest.deleteAt, _nowMicros, look().translator());
}

bool AdminGuestTable::isUrgentRow(qsizetype index) const
{
    const AdminUser &guest = _inputs.guests.at(index);
    // A guest without a deletion instant is never urgent; the first test also guards the
    // dereference.
    return guest.deleteAt && table::isUrgent(*guest.deleteAt, _nowMicros);
}

QList<QRectF> AdminGuestTable::columns(qreal width)
{
    // Built once, because the cells are asked for again with each painted row and each hit test.
    static const QList<AdminTableColumn> list = guestColumns();
    return AdminTable::columns(list, width);
}

// A 34 pixel square at the right end of the last cell, centred in the row: with a row height of 60
// it starts (60 - 34) / 2 = 13 below the row's top. _paintRow draws the bin at this place with its
// own numbers, so change both together.
QRect AdminGuestTable::deleteRect(qsizetype index) const
{
    const QRectF cell = columns(rowsView()->width()).last();
    const int size = 34;
    return QRect(int(cell.right()) - size, rowRect(index).top() + (rowHeight - size) / 2, size,
                 size);
}

// The common end of clicks and keys. An index outside the list is ignored, as is an action whose
// callback is not set.
void AdminGuestTable::_activate(qsizetype index, bool remove)
{
    if (index < 0 || index >= _inputs.guests.size())
        return;
    // A copy rather than a reference into the list, so the guest handed on does not depend on the
    // list staying unchanged during the callback.
    const AdminUser guest = _inputs.guests.at(index);
    const auto &action = remove ? _inputs.onDelete : _inputs.onOpenDetail;
    if (action)
        action(guest);
}

void AdminGuestTable::_rowClicked(qsizetype index, const QPoint &point)
{
    // The whole row is one target: a point on the bin asks for deletion, any other point opens the
    // guest. The point must be in the coordinates of rowRect, on which deleteRect is based.
    _activate(index, deleteRect(index).contains(point));
}

QString AdminGuestTable::_tipAt(qsizetype index, const QPoint &point) const
{
    return deleteRect(index).contains(point) ? look().text(QStringLiteral("admin_guest_delete_now"))
                                             : QString();
}

// Returns whether the key belongs to this table, not whether something happened: Enter and Delete
// count as handled even when _activate finds no guest or no callback.
bool AdminGuestTable::_rowKey(int key, qsizetype index)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        _activate(index, false);
        return true;
    case Qt::Key_Delete:
        _activate(index, true);
        return true;
    default:
        return false;
    }
}

void AdminGuestTable::lookChanged()
{
    _texts();
    // The rows read their colours and texts from the look while painting, so a repaint is enough
    // for them, whereas the title and hint hold their own and need _texts.
    rowsView()->update();
    update();
}

void AdminGuestTable::_texts()
{
    const KitLook &kit = look();
    _title->setText(kit.text(QStringLiteral("admin_guest_list")));
    _title->setColor(kit.onSurface);
    _hint->setText(kit.text(QStringLiteral("admin_guest_list_hint")));
    _hint->setColor(kit.muted);
}

// Horizontal positions come straight from columns() and vertical ones from the box; the box's left
// edge is not added, so the row is expected to start at x 0.
void AdminGuestTable::_paintRow(QPainter &painter, qsizetype index, const QRectF &box) const
{
    namespace paint = admin_table_paint;
    const KitLook &kit = look();
    const AdminUser &guest = _inputs.guests.at(index);
    const Translator texts = kit.translator();
    const QList<QRectF> cells = columns(box.width());
    // A cell's text area: the full row height, but 8 pixels narrower so that neighbouring texts
    // keep a gap.
    const auto band = [&box](const QRectF &cell) {
        return QRectF(cell.left(), box.top(), cell.width() - 8, box.height());
    };
    const QRectF name = cells.at(0);
    const QRectF circle(name.left(), box.center().y() - 15, 30, 30);
    paint::guestAvatar(painter, kit, circle);
    // The name starts 10 pixels after the avatar and ends 8 before the cell's edge, hence the 18.
    // In a cell from 0 to 200 the avatar ends at 30 and the text runs from 40 to 192.
    paint::line(
        painter, kit,
        QRectF(circle.right() + 10, box.top(), name.right() - circle.right() - 18, box.height()),
        table::guestName(guest.id, texts), 13, 600, kit.onSurface);
    paint::line(painter, kit, band(cells.at(1)), table::stamp(guest.createdAt, texts), 12.5, 400,
                kit.onSurface);
    paint::line(painter, kit, band(cells.at(2)), table::stamp(guest.lastActiveAt, texts), 12.5, 400,
                kit.onSurface);
    const QString total = QString::number(guest.totalNodes);
    paint::line(painter, kit, band(cells.at(3)), total, 13, 600, kit.onSurface);
    // Only growth gets a badge. It sits 6 pixels behind the total, so the width must be measured
    // with the same size and weight the total was painted with, 13 and 600.
    if (guest.nodesChanged24h > 0)
        paint::badge(painter, kit,
                     QPointF(cells.at(3).left() + paint::textWidth(kit, total, 13, 600) + 6,
                             box.center().y() - 9),
                     QStringLiteral("+") + QString::number(guest.nodesChanged24h), kit.success);
    if (!guest.deleteAt) {
        paint::line(painter, kit, band(cells.at(4)), QStringLiteral("–"), 13, 400, kit.muted);
    } else {
        const bool urgent = table::isUrgent(*guest.deleteAt, _nowMicros);
        paint::twoLines(painter, kit, band(cells.at(4)),
                        remainingLabel(*guest.deleteAt, _nowMicros, texts), 13, 600,
                        urgent ? kit.warning : kit.onSurface, table::stamp(guest.deleteAt, texts),
                        11, kit.muted);
    }
    const QRectF bin = cells.at(5);
    // Matches deleteRect: half of 34 above the centre of a 60 pixel row is again 13 below its top.
    paint::iconButton(painter, QRectF(bin.right() - 34, box.center().y() - 17, 34, 34),
                      Icon::Delete, kit.danger);
}
