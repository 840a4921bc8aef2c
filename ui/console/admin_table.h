#pragma once

#include "look/kit_widget.h"

#include <QList>
#include <QRectF>
#include <QString>

class QLayout;

// One column of a console table: a fixed width, or a share (flex) of the width the fixed columns
// leave; the text key of its header title (none for an untitled column) and the title's side.
struct AdminTableColumn
{
    QString titleKey;
    int flex = 0;
    qreal width = 0;
    Qt::Alignment align = Qt::AlignLeft;

    static AdminTableColumn flexible(int flex, QString titleKey)
    {
        return {std::move(titleKey), flex, 0, Qt::AlignLeft};
    }
    static AdminTableColumn fixed(qreal width, QString titleKey = {},
                                  Qt::Alignment align = Qt::AlignLeft)
    {
        return {std::move(titleKey), 0, width, align};
    }
};

// A console table as one card: the owner's title bar, a column header painted from the column
// list, and one painted row per item. Only the rows in sight are painted, so thousands cost what
// is on screen. The card keeps the current row for the keyboard (Up and Down move it); the owner
// paints the rows and says what clicks, tool tips and the other keys do.
class AdminTable : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 40;
    static constexpr int rowInset = 16;

    // Where the cells stand across a row of this width, left to right, inside the row's inset.
    // Each spans the row's height band from 0.
    static QList<QRectF> columns(const QList<AdminTableColumn> &columns, qreal width);

    QWidget *rowsView() const { return _rows; }
    // A row in the rows view.
    QRect rowRect(qsizetype index) const;
    int rowHeight() const { return _rowHeight; }

protected:
    AdminTable(const QString &rowsName, QList<AdminTableColumn> columns, int rowHeight,
               QString emptyKey, QWidget *parent = nullptr);

    // The owner's title bar stands above the header.
    void _setBar(QLayout *bar);
    // After the rows changed: the current row stays among them and the view takes their height.
    void _rowsChanged();
    QList<QRectF> _cells(qreal width) const { return columns(_columns, width); }
    qsizetype _currentRow() const { return _current; }

    virtual qsizetype _rowCount() const = 0;
    // Paints the row in a box at the origin, the row's size.
    virtual void _paintRow(QPainter &painter, qsizetype index, const QRectF &box) const = 0;
    // What the header shows besides the titles.
    virtual void _paintHeaderExtra(QPainter &painter, const QRectF &header) const;
    virtual void _headerClicked(const QPoint &point);
    // A click on a row, the point in the rows view; the row is current by then.
    virtual void _rowClicked(qsizetype index, const QPoint &point) = 0;
    virtual QString _tipAt(qsizetype index, const QPoint &point) const;
    // A key other than Up and Down on the current row (-1 for none); false leaves it unhandled.
    virtual bool _rowKey(int key, qsizetype index) = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    friend class AdminTableRowsView;
    void _paintRows(QPainter &painter, const QRect &exposed) const;
    void _paintHeader(QPainter &painter, const QRectF &box) const;
    qsizetype _rowAt(const QPoint &point) const;

    QList<AdminTableColumn> _columns;
    int _rowHeight;
    QString _emptyKey;
    qsizetype _current = -1;
    qsizetype _shown = 0;
    QWidget *_rows;
};
