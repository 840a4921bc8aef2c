#pragma once

#include "board/nodes/node_list.h"
#include "home/completed/completed_tasks_model.h"
#include "icons/icon.h"
#include "look/kit_widget.h"

#include <functional>

class DetailGlyphButton;

// One finished node of the completed panel: the check circle, the struck title, the body's first
// line, the chips (open work, kind, folder, completion) and the reopen and delete buttons. A tap
// elsewhere opens the node.
class CompletedTaskRow : public KitWidget
{
    Q_OBJECT

public:
    CompletedTaskRow(QWidget *parent = nullptr);

    // Repaints only when something shown changed.
    void setInputs(const NodePtr &node, const completed_tasks::RowParts &values,
                   const KitLook &look);
    const NodePtr &node() const { return _node; }
    const completed_tasks::RowParts &values() const { return _values; }
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

    std::function<void()> onToggle;
    std::function<void()> onSelect;
    std::function<void()> onDelete;

    DetailGlyphButton *checkButton() const { return _check; }
    DetailGlyphButton *reopenButton() const { return _reopen; }
    DetailGlyphButton *deleteButton() const { return _delete; }

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override;
    bool event(QEvent *event) override;

private:
    struct Chip
    {
        QRectF box;
        QString text;
        QColor colour;
        Icon icon = Icon::None;
        QString tooltip;
        bool badge = false;
    };
    QList<Chip> _chips(qreal width) const;
    qreal _textLeft() const;
    qreal _chipsTop() const;
    qreal _textWidth(qreal width) const;
    void _placeButtons();

    NodePtr _node;
    completed_tasks::RowParts _values;
    bool _hasValues = false;
    DetailGlyphButton *_check;
    DetailGlyphButton *_reopen;
    DetailGlyphButton *_delete;
};
