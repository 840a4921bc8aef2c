#pragma once

#include "insights/throughput_summary.h"
#include "statistics/statistics_stores.h"
#include "statistics/velocity_card.h"
#include "statistics/velocity_parts.h"

class IconView;
class QHBoxLayout;
class StatText;
class UiSwitch;

// Today's free work time, the share of it the velocity makes doable, and the switch that lets
// the board plan today with it.
class VelocityTodayCard : public VelocityCard
{
    Q_OBJECT

public:
    VelocityTodayCard(const StatisticsStores &stores, const ThroughputSummary &summary,
                      QWidget *parent = nullptr);

    // Reads the day from the state again, too.
    void setSummary(const ThroughputSummary &summary);
    const VelocityTodayParts &values() const { return _values; }
    UiSwitch *applySwitch() const { return _switch; }

    // What the card reads of the stores at this moment.
    static VelocityTodayFacts inputsOf(const StatisticsStores &stores);

protected:
    void lookChanged() override;

private:
    void _show();
    void _showLegends();

    StatisticsStores _stores;
    ThroughputSummary _summary;
    VelocityTodayParts _values;
    bool _shown = false;
    StatText *_title;
    StatText *_noWorkDay;
    QWidget *_formulaRow;
    StatText *_formula;
    IconView *_arrow;
    StatText *_doable;
    StatText *_caption;
    StatText *_plain;
    QWidget *_barBlock;
    class VelocityDayBar *_bar;
    QHBoxLayout *_legends;
    QWidget *_restBlock;
    StatText *_rest;
    QWidget *_divider;
    StatText *_applyLabel;
    StatText *_switchNote;
    UiSwitch *_switch;
};
