/*
 * Draws a table as a card and turns mouse and key input on it into calls the owner answers. A
 * child view receives the events but keeps only a pointer to the table, which holds the current
 * row and does the painting. Header and rows share one geometry: 42 pixels of header and divider
 * lines, then row i at 42 + i * row height; size hint, hit test, row rectangle and painting must
 * agree on it. The owner hands over its bar once through _setBar and calls _rowsChanged after its
 * rows change.
 */
#include "console/admin_table.h"

#include "console/admin_console_look.h"
#include "console/admin_table_paint.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr qreal tableBand = 1000;
constexpr qreal tableRadius = 14;

} // namespace

// The painted part of a table: the column header and the rows in the exposed area.
class AdminTableRowsView : public KitWidget
{
public:
    // Runs while the table itself is still being constructed, so it may store the pointer but not
    // call the table's virtual methods.
    AdminTableRowsView(AdminTable *table, const QString &name)
        : _table(table)
    {
        setObjectName(name);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Three rows of 50 give 42 + 150 = 192; an empty table keeps 84 for its message and gives
        // 126.
        const qsizetype rows = _table->_rowCount();
        const int body =
            rows == 0 ? admin_table_paint::emptyHeight : int(rows) * _table->_rowHeight;
        return {400, AdminTable::headerHeight + 2 + body};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        _table->_paintRows(painter, event->rect());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        // The view that was pressed also gets the release when the pointer has left it, so
        // dragging out cancels the click.
        if (event->button() != Qt::LeftButton || !rect().contains(at))
            return;
        if (at.y() < AdminTable::headerHeight + 2) {
            _table->_headerClicked(at);
            return;
        }
        const qsizetype index = _table->_rowAt(at);
        if (index < 0)
            return;
        _table->_current = index;
        _table->_rowClicked(index, at);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const bool overRow = event->position().y() > AdminTable::headerHeight + 2;
        setCursor(overRow && _table->_rowCount() > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            // Over the header or below the last row the index is -1, which leaves the tip empty
            // and hides one still showing.
            const qsizetype index = _table->_rowAt(help->pos());
            const QString tip = index < 0 ? QString() : _table->_tipAt(index, help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        return KitWidget::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const qsizetype rows = _table->_rowCount();
        qsizetype &current = _table->_current;
        switch (event->key()) {
        case Qt::Key_Down:
            // From -1, no current row, this goes to row 0; on the last row it stays there.
            current = rows == 0 ? -1 : std::min(rows - 1, current + 1);
            break;
        case Qt::Key_Up:
            current = rows == 0 ? -1 : std::max<qsizetype>(0, current - 1);
            break;
        default:
            if (!_table->_rowKey(event->key(), current)) {
                KitWidget::keyPressEvent(event);
                return;
            }
        }
        update();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        // Gives the keyboard a row to start from; a click focuses the view on press and then sets
        // its own row on release.
        if (_table->_current < 0 && _table->_rowCount() > 0)
            _table->_current = 0;
        KitWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        KitWidget::focusOutEvent(event);
        update();
    }

private:
    AdminTable *_table;
};

// With width 632 the inset leaves 600; a fixed column of 100 leaves 500, which flex 2 and 3 split
// into 200 and 300. Fixed columns wider than the room leave flexible ones no width and run past
// the inset.
QList<QRectF> AdminTable::columns(const QList<AdminTableColumn> &columns, qreal width)
{
    int weights = 0;
    qreal flexible = width - 2 * rowInset;
    for (const AdminTableColumn &column : columns) {
        weights += column.flex;
        flexible -= column.flex > 0 ? 0 : column.width;
    }
    flexible = std::max(0.0, flexible);
    QList<QRectF> cells;
    cells.reserve(columns.size());
    qreal x = rowInset;
    for (const AdminTableColumn &column : columns) {
        const qreal w = column.flex > 0 ? flexible * column.flex / weights : column.width;
        cells.append(QRectF(x, 0, w, tableBand));
        x += w;
    }
    return cells;
}

AdminTable::AdminTable(const QString &rowsName, QList<AdminTableColumn> columns, int rowHeight,
                       QString emptyKey, QWidget *parent)
    : KitWidget(parent)
    , _columns(std::move(columns))
    , _rowHeight(rowHeight)
    , _emptyKey(std::move(emptyKey))
    , _rows(new AdminTableRowsView(this, rowsName))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void AdminTable::_setBar(QLayout *bar)
{
    // Also makes the table the parent of the rows view, which was created without one. A widget
    // takes only one layout, so this may run once.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(_rows);
}

void AdminTable::_rowsChanged()
{
    const qsizetype rows = _rowCount();
    // With the current row at 4, a cut to three rows moves it to 2, and a cut to none gives -1.
    if (_current >= rows)
        _current = rows - 1;
    if (_shown != rows || rows == 0)
        _rows->updateGeometry();
    _shown = rows;
    _rows->setFixedHeight(_rows->sizeHint().height());
    _rows->update();
}

QRect AdminTable::rowRect(qsizetype index) const
{
    return QRect(0, headerHeight + 2 + int(index) * _rowHeight, _rows->width(), _rowHeight);
}

qsizetype AdminTable::_rowAt(const QPoint &point) const
{
    if (point.y() < headerHeight + 2)
        return -1;
    // With rows of 56, y = 155 gives 113 / 56 = 2; x plays no part.
    const qsizetype index = (point.y() - headerHeight - 2) / _rowHeight;
    return index < _rowCount() ? index : -1;
}

void AdminTable::_paintHeaderExtra(QPainter &, const QRectF &) const {}

void AdminTable::_headerClicked(const QPoint &) {}

QString AdminTable::_tipAt(qsizetype, const QPoint &) const
{
    return {};
}

void AdminTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), tableRadius, look().card, look().divider);
}

void AdminTable::_paintRows(QPainter &painter, const QRect &exposed) const
{
    const KitLook &kit = look();
    const qreal width = _rows->width();
    painter.save();
    // The card's rounded corners clip the last row.
    QPainterPath clip;
    // Starts 20 above the view so that the upper rounded corners fall outside it and only the
    // lower ones cut.
    clip.addRoundedRect(QRectF(0, -20, width, _rows->height() + 20), tableRadius, tableRadius);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(0, 0, width, 1), kit.divider);
    _paintHeader(painter, QRectF(0, 1, width, headerHeight));
    painter.fillRect(QRectF(0, headerHeight + 1, width, 1), kit.divider);
    const qreal top = headerHeight + 2;
    const qsizetype rows = _rowCount();
    if (rows == 0) {
        admin_table_paint::emptyText(painter, kit,
                                     QRectF(0, top, width, admin_table_paint::emptyHeight),
                                     kit.text(_emptyKey));
        painter.restore();
        return;
    }
    // With rows of 50, an exposed area from y 200 to 399 gives 158 / 50 = 3 and 357 / 50 = 7, so
    // rows 3 to 7 are painted.
    const qsizetype first = std::max<qsizetype>(0, qsizetype((exposed.top() - top) / _rowHeight));
    const qsizetype last = std::min<qsizetype>(
        rows - 1, qsizetype(std::max(0.0, (exposed.bottom() - top) / _rowHeight)));
    for (qsizetype i = first; i <= last; ++i) {
        // Each row paints from its own origin, and the restore keeps its pen, font or clip from
        // reaching the next.
        painter.save();
        painter.translate(0, top + qreal(i) * _rowHeight);
        _paintRow(painter, i, QRectF(0, 0, width, _rowHeight));
        if (i == _current && _rows->hasFocus())
            painter.fillRect(QRectF(0, 0, 3, _rowHeight), kit.accent);
        if (i + 1 < rows)
            painter.fillRect(QRectF(0, _rowHeight - 1, width, 1), kit.divider);
        painter.restore();
    }
    painter.restore();
}

void AdminTable::_paintHeader(QPainter &painter, const QRectF &box) const
{
    const KitLook &kit = look();
    painter.fillRect(box, admin_console_look::faintFill(kit));
    _paintHeaderExtra(painter, box);
    const QList<QRectF> cells = _cells(box.width());
    for (qsizetype i = 0; i < _columns.size(); ++i) {
        const AdminTableColumn &column = _columns.at(i);
        if (column.titleKey.isEmpty())
            continue;
        const QRectF cell(cells.at(i).left(), box.top(), cells.at(i).width(), box.height());
        admin_table_paint::headerText(painter, kit, cell, kit.text(column.titleKey), column.align);
    }
}
