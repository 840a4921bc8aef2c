#pragma once

#include "look/kit_widget.h"

#include <QRectF>
#include <QStringList>

#include <functional>

// The chooser of a relation type: one chip per type in a wrapping row and the hint of the chosen
// type below. It keeps its choice; a rebuild by its owner does not reset it.
class UiRelationTypeSelector : public KitWidget
{
    Q_OBJECT

public:
    static const QStringList &types();

    struct Chip
    {
        QString type;
        QString label;
        bool selected = false;
        QColor fill; // transparent when not selected
        QColor border;
        QColor icon;
        QColor text;
    };
    static QList<Chip> chipsFor(const QString &selected, const KitLook &look);
    static QString hintFor(const QString &selected, const KitLook &look);
    // Boxes of chips of the given widths in rows of at most `width`, 6 px apart both ways.
    static QList<QRectF> wrap(const QList<qreal> &widths, qreal height, qreal width);

    UiRelationTypeSelector(std::function<void(const QString &)> onChanged,
                           const QString &initialType = QStringLiteral("related"),
                           QWidget *parent = nullptr);

    const QString &type() const { return _type; }
    QList<QRectF> chipBoxes() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    KitAccessibility accessibility() const override;
    int accessibleChildCount() const override;
    KitAccessibility accessibleChild(int index) const override;
    QRect accessibleChildRect(int index) const override;
    bool accessiblePressChild(int index) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<qreal> _chipWidths() const;
    qreal _chipHeight() const;
    QList<QRectF> _boxesAt(qreal width) const;
    void _choose(const QString &type);

    QString _type = QStringLiteral("related");
    std::function<void(const QString &)> _onChanged;
};
