#pragma once

#include "admin/admin_user.h"
#include "console/admin_table.h"

#include <QList>

#include <functional>

class StatText;

// The demo guests as one card: a title with its hint, a column header and one painted row per
// guest with its countdown to deletion, in the warning colour for the last day. No search, no
// selection. "Now" is taken once per build, so every row counts from the same instant. Enter
// opens the current guest, Delete asks to delete it.
class AdminGuestTable : public AdminTable
{
    Q_OBJECT

public:
    struct Inputs
    {
        QList<AdminUser> guests;
        std::function<void(const AdminUser &guest)> onOpenDetail;
        std::function<void(const AdminUser &guest)> onDelete;
    };

    static constexpr int rowHeight = 60;
    static constexpr int deleteWidth = 56;

    explicit AdminGuestTable(Inputs inputs, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return _inputs; }

    static QString remainingLabel(const QDateTime &deleteAt, qint64 nowMicros,
                                  const Translator &texts);
    // The deletion cell's first line for the guest at that position as the last build saw it:
    // the countdown, or "–" without a deletion instant; and whether it shows as urgent.
    QString deletionText(qsizetype index) const;
    bool isUrgentRow(qsizetype index) const;

    static QList<QRectF> columns(qreal width);
    QRect deleteRect(qsizetype index) const;

protected:
    void lookChanged() override;
    qsizetype _rowCount() const override { return _inputs.guests.size(); }
    void _paintRow(QPainter &painter, qsizetype index, const QRectF &box) const override;
    void _rowClicked(qsizetype index, const QPoint &point) override;
    QString _tipAt(qsizetype index, const QPoint &point) const override;
    bool _rowKey(int key, qsizetype index) override;

private:
    void _texts();
    void _activate(qsizetype index, bool remove);

    Inputs _inputs;
    qint64 _nowMicros = 0;
    StatText *_title;
    StatText *_hint;
};
