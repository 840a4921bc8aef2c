#pragma once

#include "records/node.h"
#include "statistics/insights_card.h"
#include "statistics/insights_values.h"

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
    const InsightsOutlookValues &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    InsightsOpenTask _openTask;
    InsightsOutlookValues _values;
};

// The open goals with their progress and forecast, and the goals reached last.
class InsightsGoalsCard : public InsightsCard
{
    Q_OBJECT

public:
    InsightsGoalsCard(const StatisticsStores &stores, InsightsOpenTask openTask,
                      QWidget *parent = nullptr);
    const InsightsGoalsValues &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    InsightsOpenTask _openTask;
    InsightsGoalsValues _values;
};

// The open tasks postponed most often.
class InsightsPostponedCard : public InsightsCard
{
    Q_OBJECT

public:
    InsightsPostponedCard(const StatisticsStores &stores, InsightsOpenTask openTask,
                          QWidget *parent = nullptr);
    const QList<InsightsLineValues> &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    InsightsOpenTask _openTask;
    QList<InsightsLineValues> _values;
};
