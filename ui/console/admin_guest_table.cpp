#include "console/admin_guest_table.h"

#include "app_translations.h"
#include "console/admin_console_look.h"
#include "console/admin_table_paint.h"
#include "console/admin_user_table_model.h"
#include "statistics/stat_text.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

namespace table = admin_user_table;

// The painted header and rows of the guest table.
class AdminGuestRowsView : public KitWidget
{
public:
    explicit AdminGuestRowsView(AdminGuestTable *table)
        : _table(table)
    {
        setObjectName(QStringLiteral("adminGuestRows"));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const qsizetype rows = _table->_inputs.guests.size();
        const int body =
            rows == 0 ? admin_table_paint::emptyHeight : int(rows) * AdminGuestTable::rowHeight;
        return {400, AdminGuestTable::headerHeight + 2 + body};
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
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _table->_clickAt(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const bool overRow = event->position().y() > AdminGuestTable::headerHeight + 2;
        setCursor(overRow && !_table->_inputs.guests.isEmpty() ? Qt::PointingHandCursor
                                                               : Qt::ArrowCursor);
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const qsizetype count = _table->_inputs.guests.size();
            for (qsizetype i = 0; i < count; ++i) {
                if (_table->deleteRect(i).contains(help->pos())) {
                    QToolTip::showText(
                        help->globalPos(),
                        AppTranslations::t(QStringLiteral("admin_guest_delete_now"), look().german),
                        this);
                    return true;
                }
            }
            QToolTip::hideText();
            return true;
        }
        return KitWidget::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const qsizetype rows = _table->_inputs.guests.size();
        qsizetype &current = _table->_current;
        switch (event->key()) {
        case Qt::Key_Down:
            current = rows == 0 ? -1 : std::min(rows - 1, current + 1);
            break;
        case Qt::Key_Up:
            current = rows == 0 ? -1 : std::max<qsizetype>(0, current - 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            _table->_activate(current, false);
            break;
        case Qt::Key_Delete:
            _table->_activate(current, true);
            break;
        default:
            KitWidget::keyPressEvent(event);
            return;
        }
        update();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        if (_table->_current < 0 && !_table->_inputs.guests.isEmpty())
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
    AdminGuestTable *_table;
};

AdminGuestTable::AdminGuestTable(Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _title(new StatText({}, {.size = 15, .weight = 700, .color = QColor()}))
    , _hint(new StatText({}, {.size = 12, .color = QColor(), .wrap = true}))
    , _rows(new AdminGuestRowsView(this))
{
    setObjectName(QStringLiteral("adminGuestTable"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(rowInset + 2, 14, rowInset, 14);
    titles->setSpacing(4);
    titles->addWidget(_title);
    titles->addWidget(_hint);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(titles);
    column->addWidget(_rows);
    _texts();
    setInputs(std::move(inputs));
}

void AdminGuestTable::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    _nowMicros = table::nowMicros();
    if (_current >= _inputs.guests.size())
        _current = _inputs.guests.size() - 1;
    _rows->setFixedHeight(_rows->sizeHint().height());
    _rows->update();
}

QString AdminGuestTable::remainingLabel(const QDateTime &deleteAt, qint64 nowMicros, bool german)
{
    return table::remainingLabel(deleteAt, nowMicros, german);
}

QString AdminGuestTable::deletionText(qsizetype index) const
{
    const AdminUser &guest = _inputs.guests.at(index);
    if (!guest.deleteAt)
        return QStringLiteral("–");
    return remainingLabel(*guest.deleteAt, _nowMicros, look().german);
}

bool AdminGuestTable::isUrgentRow(qsizetype index) const
{
    const AdminUser &guest = _inputs.guests.at(index);
    return guest.deleteAt && table::isUrgent(*guest.deleteAt, _nowMicros);
}

QList<QRectF> AdminGuestTable::columns(qreal width)
{
    return admin_table_paint::columns(width, rowInset, 0, {3, 2, 2, 2, 3}, deleteWidth);
}

QRect AdminGuestTable::rowRect(qsizetype index) const
{
    return QRect(0, headerHeight + 2 + int(index) * rowHeight, _rows->width(), rowHeight);
}

QRect AdminGuestTable::deleteRect(qsizetype index) const
{
    const QRectF cell = columns(_rows->width()).last();
    const int size = 34;
    return QRect(int(cell.right()) - size, rowRect(index).top() + (rowHeight - size) / 2, size,
                 size);
}

void AdminGuestTable::_activate(qsizetype index, bool remove)
{
    if (index < 0 || index >= _inputs.guests.size())
        return;
    const AdminUser guest = _inputs.guests.at(index);
    const auto &action = remove ? _inputs.onDelete : _inputs.onOpenDetail;
    if (action)
        action(guest);
}

void AdminGuestTable::_clickAt(const QPoint &point)
{
    if (point.y() < headerHeight + 2)
        return;
    const qsizetype index = (point.y() - headerHeight - 2) / rowHeight;
    if (index < 0 || index >= _inputs.guests.size())
        return;
    _current = index;
    _activate(index, deleteRect(index).contains(point));
}

void AdminGuestTable::lookChanged()
{
    _texts();
    _rows->update();
    update();
}

void AdminGuestTable::_texts()
{
    const KitLook &kit = look();
    _title->setText(AppTranslations::t(QStringLiteral("admin_guest_list"), kit.german));
    _title->setColor(kit.onSurface);
    _hint->setText(AppTranslations::t(QStringLiteral("admin_guest_list_hint"), kit.german));
    _hint->setColor(kit.muted);
}

void AdminGuestTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFrame(painter, QRectF(rect()), 14, look().card, look().divider);
}

void AdminGuestTable::_paintRows(QPainter &painter, const QRect &exposed) const
{
    namespace paint = admin_table_paint;
    const KitLook &kit = look();
    const qreal width = _rows->width();
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, -20, width, _rows->height() + 20), 14, 14);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(0, 0, width, 1), kit.divider);
    const QRectF header(0, 1, width, headerHeight);
    painter.fillRect(header, admin_console_look::faintFill(kit));
    const auto t = [&kit](const char *key) {
        return AppTranslations::t(QString::fromLatin1(key), kit.german);
    };
    const QStringList titles{t("admin_guest_column"), t("admin_user_created"),
                             t("admin_user_last_active"), t("admin_user_items"),
                             t("admin_guest_deleted_at")};
    const QList<QRectF> cells = columns(width);
    for (int i = 0; i < titles.size(); ++i)
        paint::headerText(
            painter, kit,
            QRectF(cells.at(i).left(), header.top(), cells.at(i).width(), header.height()),
            titles.at(i), Qt::AlignLeft);
    painter.fillRect(QRectF(0, headerHeight + 1, width, 1), kit.divider);
    const qreal top = headerHeight + 2;
    const QList<AdminUser> &guests = _inputs.guests;
    if (guests.isEmpty()) {
        paint::emptyText(painter, kit, QRectF(0, top, width, paint::emptyHeight),
                         t("admin_no_guests"));
        painter.restore();
        return;
    }
    const qsizetype first = std::max<qsizetype>(0, qsizetype((exposed.top() - top) / rowHeight));
    const qsizetype last = std::min<qsizetype>(
        guests.size() - 1, qsizetype(std::max(0.0, (exposed.bottom() - top) / rowHeight)));
    for (qsizetype i = first; i <= last; ++i) {
        painter.save();
        painter.translate(0, top + qreal(i) * rowHeight);
        _paintRow(painter, guests.at(i), QRectF(0, 0, width, rowHeight));
        if (i == _current && _rows->hasFocus())
            painter.fillRect(QRectF(0, 0, 3, rowHeight), kit.accent);
        if (i + 1 < guests.size())
            painter.fillRect(QRectF(0, rowHeight - 1, width, 1), kit.divider);
        painter.restore();
    }
    painter.restore();
}

void AdminGuestTable::_paintRow(QPainter &painter, const AdminUser &guest, const QRectF &box) const
{
    namespace paint = admin_table_paint;
    const KitLook &kit = look();
    const bool german = kit.german;
    const QList<QRectF> cells = columns(box.width());
    const auto band = [&box](const QRectF &cell) {
        return QRectF(cell.left(), box.top(), cell.width() - 8, box.height());
    };
    const QRectF name = cells.at(0);
    const QRectF circle(name.left(), box.center().y() - 15, 30, 30);
    paint::guestAvatar(painter, kit, circle);
    paint::line(
        painter, kit,
        QRectF(circle.right() + 10, box.top(), name.right() - circle.right() - 18, box.height()),
        table::guestName(guest.id, german), 13, 600, kit.onSurface);
    paint::line(painter, kit, band(cells.at(1)), table::stamp(guest.createdAt, german), 12.5, 400,
                kit.onSurface);
    paint::line(painter, kit, band(cells.at(2)), table::stamp(guest.lastActiveAt, german), 12.5,
                400, kit.onSurface);
    const QString total = QString::number(guest.totalNodes);
    paint::line(painter, kit, band(cells.at(3)), total, 13, 600, kit.onSurface);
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
                        remainingLabel(*guest.deleteAt, _nowMicros, german), 13, 600,
                        urgent ? kit.warning : kit.onSurface, table::stamp(guest.deleteAt, german),
                        11, kit.muted);
    }
    const QRectF bin = cells.at(5);
    paint::iconButton(painter, QRectF(bin.right() - 34, box.center().y() - 17, 34, 34),
                      Icon::Delete, kit.danger);
}
