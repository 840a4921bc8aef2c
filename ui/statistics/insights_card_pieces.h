#pragma once

#include "records/node.h"
#include "statistics/insights_parts.h"

#include <QColor>
#include <QString>

#include <functional>

class BoardStore;
class QFont;
class QPainter;
class QRectF;
class QVBoxLayout;
class QWidget;

// Pieces the insights cards share.
namespace insights_card_pieces {

// A plain widget with a column layout and no margins; the layout is handed back too.
QWidget *column(QVBoxLayout *&layout);

// A tap that looks the node up when it happens; one that is gone (or no id) does nothing.
std::function<void()> opener(BoardStore &board, std::function<void(const Node &)> openTask,
                             const QString &nodeId);

// A line of the values that opens its node.
QWidget *taskLine(BoardStore &board, const std::function<void(const Node &)> &openTask,
                  const InsightsLineParts &line);

// A line of a name cut to the room left and a figure at the right end, from the top at y.
struct NameAndFigure
{
    QString name;
    QColor nameColor;
    QString figure;
    QColor figureColor;
};
void paintNameAndFigure(QPainter &painter, const NameAndFigure &line, const QFont &nameFont,
                        const QFont &figureFont, qreal left, qreal right, qreal y);

// A bar 6 high with rounded ends: the track, and the fill over the fraction (clamped) from the
// left.
void paintBar(QPainter &painter, const QRectF &bar, const QColor &track, const QColor &fill,
              qreal fraction);

} // namespace insights_card_pieces
