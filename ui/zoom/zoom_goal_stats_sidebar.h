#pragma once

#include "look/kit_widget.h"
#include "records/node.h"
#include "zoom/zoom_goal_stats_model.h"

#include <QString>

class BoardStore;
class QVBoxLayout;
class QWidget;
class ZoomGoalBurnupChart;

// One key figure: label, value and caption in a rounded box 1.75 times as wide as high.
class ZoomGoalStatTile : public KitWidget
{
    Q_OBJECT

public:
    ZoomGoalStatTile(const QString &label, const QString &value, const QString &caption,
                     std::optional<QColor> valueColor = std::nullopt, QWidget *parent = nullptr);

    const QString &value() const { return _value; }
    const QString &caption() const { return _caption; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _label;
    QString _value;
    QString _caption;
    std::optional<QColor> _valueColor;
};

// A legend entry: a short solid or dashed swatch and its label.
class ZoomGoalLegendItem : public KitWidget
{
    Q_OBJECT

public:
    ZoomGoalLegendItem(const QString &label, const QColor &color, bool dashed,
                       QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    bool dashed() const { return _dashed; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _label;
    QColor _color;
    bool _dashed;
};

// How a goal is doing, as the column beside the zoom window's goal: progress and status, the
// burn-up chart with its legend, six key figures and the subtasks finished last. Only reads;
// worked out anew when the board's nodes or the look change.
class ZoomGoalStatsSidebar : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 320;

    ZoomGoalStatsSidebar(BoardStore &board, const Node &node, QWidget *parent = nullptr);

    // What is shown; empty when the goal left the board.
    const ZoomGoalStats &stats() const { return _stats; }
    ZoomGoalBurnupChart *chart() const { return _chart; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override { _rebuild(); }

private:
    void _rebuild();

    BoardStore &_board;
    QString _goalId;
    ZoomGoalStats _stats;
    QWidget *_content = nullptr;
    QVBoxLayout *_column = nullptr;
    ZoomGoalBurnupChart *_chart = nullptr;
};
