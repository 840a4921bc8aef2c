#pragma once

#include "records/node.h"
#include "statistics/insights_card.h"
#include "statistics/insights_parts.h"

#include <functional>

// Opens a node on the board (the statistics canvas selects it).
using InsightsOpenTask = std::function<void(const Node &node)>;

// How long the open work takes at the doable pace, and the deadlines that do not fit.
class InsightsOutlookCard : public InsightsCard
{
    Q_OBJECT

public:
    InsightsOutlookCard(const StatisticsStores &stores, InsightsOpenTask openTask,
                        QWidget *parent = nullptr);
    const InsightsOutlookParts &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    InsightsOpenTask _openTask;
    InsightsOutlookParts _values;
};

// The open goals with their progress and forecast, and the goals reached last.
class InsightsGoalsCard : public InsightsCard
{
    Q_OBJECT

public:
    InsightsGoalsCard(const StatisticsStores &stores, InsightsOpenTask openTask,
                      QWidget *parent = nullptr);
    const InsightsGoalsParts &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    InsightsOpenTask _openTask;
    InsightsGoalsParts _values;
};

// The open tasks postponed most often.
class InsightsPostponedCard : public InsightsCard
{
    Q_OBJECT

public:
    InsightsPostponedCard(const StatisticsStores &stores, InsightsOpenTask openTask,
                          QWidget *parent = nullptr);
    const QList<InsightsLineParts> &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    InsightsOpenTask _openTask;
    QList<InsightsLineParts> _values;
};
