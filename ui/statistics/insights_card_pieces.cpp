#include "statistics/insights_card_pieces.h"

#include "board/store/board_store.h"
#include "statistics/insights_task_line.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace insights_card_pieces {

QWidget *column(QVBoxLayout *&layout)
{
    auto *widget = new QWidget;
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

std::function<void()> opener(BoardStore &board, std::function<void(const Node &)> openTask,
                             const QString &nodeId)
{
    return [&board, openTask = std::move(openTask), nodeId] {
        if (nodeId.isEmpty() || !openTask)
            return;
        if (const NodePtr node = board.findNodeById(nodeId))
            openTask(*node);
    };
}

QWidget *taskLine(BoardStore &board, const std::function<void(const Node &)> &openTask,
                  const InsightsLineParts &line)
{
    return new InsightsTaskLine(line.title, line.subtitle, line.trailing, line.trailingColor,
                                opener(board, openTask, line.nodeId));
}

void paintNameAndFigure(QPainter &painter, const NameAndFigure &line, const QFont &nameFont,
                        const QFont &figureFont, qreal left, qreal right, qreal y)
{
    const QFontMetricsF name(nameFont);
    const qreal figureWidth = QFontMetricsF(figureFont).horizontalAdvance(line.figure);
    painter.setFont(nameFont);
    painter.setPen(line.nameColor);
    painter.drawText(
        QPointF(left, y + name.ascent()),
        name.elidedText(line.name, Qt::ElideRight, std::max(0.0, right - left - figureWidth - 10)));
    painter.setFont(figureFont);
    painter.setPen(line.figureColor);
    painter.drawText(QPointF(right - figureWidth, y + name.ascent()), line.figure);
}

void paintBar(QPainter &painter, const QRectF &bar, const QColor &track, const QColor &fill,
              qreal fraction)
{
    const qreal radius = bar.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(bar, radius, radius);
    const qreal filled = bar.width() * std::clamp(fraction, 0.0, 1.0);
    if (filled > 0) {
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(bar.left(), bar.top(), filled, bar.height()), radius,
                                radius);
    }
}

} // namespace insights_card_pieces
