#pragma once

#include "statistics/insights_card.h"
#include "statistics/insights_parts.h"

// New against finished tasks per week over eight weeks, with the net change.
class InsightsFlowCard : public InsightsCard
{
    Q_OBJECT

public:
    InsightsFlowCard(const StatisticsStores &stores, qreal barHeight = 72,
                     QWidget *parent = nullptr);
    const InsightsFlowParts &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    qreal _barHeight;
    InsightsFlowParts _values;
};

// The share of finished tasks with a deadline that were finished in time.
class InsightsAdherenceCard : public InsightsCard
{
    Q_OBJECT

public:
    explicit InsightsAdherenceCard(const StatisticsStores &stores, QWidget *parent = nullptr);
    const InsightsAdherenceParts &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    InsightsAdherenceParts _values;
};

// Finished work of the last four weeks by project.
class InsightsProjectsCard : public InsightsCard
{
    Q_OBJECT

public:
    explicit InsightsProjectsCard(const StatisticsStores &stores, QWidget *parent = nullptr);
    const QList<InsightsProjectEntry> &values() const { return _values; }

private:
    void rebuild() override;

    StatisticsStores _stores;
    QList<InsightsProjectEntry> _values;
};
