#pragma once

#include "board/nodes/node_list.h"
#include "home/list/classic_row_model.h"
#include "look/kit_widget.h"

#include <QCoro/QCoroTask>

#include <functional>

class KitTween;

// One row of the classic list, painted in one piece from its model: the check circle, the title
// over its metadata line, the date label, the score chip and the zoom button. A tap elsewhere
// selects the node; Enter does the same from the keyboard.
class TaskClassicRow : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int zoomFadeMs = 120;

    explicit TaskClassicRow(QWidget *parent = nullptr);

    // Repaints only when the model or the look differs from the one shown.
    void setInputs(const NodePtr &node, const ClassicRowModel &model, const KitLook &look);
    // The card's rounded corners the row lies in (first and last row of a card).
    void setCorners(bool top, bool bottom);
    const NodePtr &node() const { return _node; }
    const ClassicRowModel &model() const { return _model; }
    int paintCount() const { return _paintCount; }

    // The height the row needs at a width (its metadata line wraps).
    static int heightFor(const ClassicRowModel &model, const KitLook &look, int width);
    // The same for the row's own model and look, kept until either or the width changes.
    int preferredHeight(int width) const;

    std::function<void()> onTap;
    std::function<QCoro::Task<>()> onToggle;
    std::function<void()> onZoom;
    // The score chip was tapped.
    std::function<void()> onScore;

    // Where the parts lie, in row coordinates.
    QRectF checkBox() const;
    QRectF scoreBox() const;
    QRectF zoomBox() const;
    bool zoomShown() const { return _model.zoomVisible(isHovered()); }

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void hoverChanged() override;
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    struct Parts
    {
        QRectF check;
        QRectF title;
        QRectF date;
        QRectF score;
        QRectF zoom;
        qreal metaTop = 0;
    };
    static Parts partsFor(const ClassicRowModel &model, const KitLook &look, QSizeF size);

    NodePtr _node;
    ClassicRowModel _model;
    bool _hasModel = false;
    bool _cornerTop = false;
    bool _cornerBottom = false;
    int _paintCount = 0;
    mutable std::pair<int, int> _heightAt{-1, 0}; // width, height
    KitTween *_zoomFade;
    KitTween *_selection;
};
