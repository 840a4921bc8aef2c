#pragma once

#include "admin/admin_user.h"
#include "look/kit_widget.h"

#include <QList>

#include <functional>

class StatText;

// The demo guests as one card: a title with its hint, a column header and one painted row per
// guest with its countdown to deletion, in the warning colour for the last day. No search, no
// selection. "Now" is taken once per build, so every row counts from the same instant.
class AdminGuestTable : public KitWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QList<AdminUser> guests;
        std::function<void(const AdminUser &guest)> onOpenDetail;
        std::function<void(const AdminUser &guest)> onDelete;
    };

    static constexpr int headerHeight = 40;
    static constexpr int rowHeight = 60;
    static constexpr int deleteWidth = 56;
    static constexpr int rowInset = 16;

    explicit AdminGuestTable(Inputs inputs, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return _inputs; }

    static QString remainingLabel(const QDateTime &deleteAt, qint64 nowMicros, bool german);
    // The deletion cell's first line for the guest at that position as the last build saw it:
    // the countdown, or "–" without a deletion instant; and whether it shows as urgent.
    QString deletionText(qsizetype index) const;
    bool isUrgentRow(qsizetype index) const;

    static QList<QRectF> columns(qreal width);
    QWidget *rowsView() const { return _rows; }
    QRect rowRect(qsizetype index) const;
    QRect deleteRect(qsizetype index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    friend class AdminGuestRowsView;
    void _texts();
    void _paintRows(QPainter &painter, const QRect &exposed) const;
    void _paintRow(QPainter &painter, const AdminUser &guest, const QRectF &box) const;
    void _clickAt(const QPoint &point);
    void _activate(qsizetype index, bool remove);

    Inputs _inputs;
    qint64 _nowMicros = 0;
    qsizetype _current = -1;
    StatText *_title;
    StatText *_hint;
    QWidget *_rows;
};
