#pragma once

#include "records/node.h"
#include "statistics/statistics_stores.h"

#include <QWidget>

#include <functional>

class InsightsAdherenceCard;
class InsightsFlowCard;
class InsightsGoalsCard;
class InsightsOutlookCard;
class InsightsPostponedCard;
class InsightsProjectsCard;
class QGridLayout;
class QScrollArea;
class VelocityHeadlineCard;
class VelocityTodayCard;
class VelocityWeekList;

// The statistics canvas of the home page: the velocity cards and the insights cards, side by
// side from 1040 wide, else one above the other; the whole canvas scrolls.
class VelocitySection : public QWidget
{
    Q_OBJECT

public:
    // Two columns from this width of the canvas on.
    static constexpr int twoColumnsFrom = 1040;

    struct Arrangement
    {
        bool twoColumns = false;
        int maxContentWidth = 760;
        bool operator==(const Arrangement &) const = default;
    };
    static Arrangement arrangementFor(int width);

    VelocitySection(const StatisticsStores &stores, std::function<void(const Node &)> openTask,
                    QWidget *parent = nullptr);

    const Arrangement &arrangement() const { return _arrangement; }
    QWidget *leftColumn() const { return _left; }
    QWidget *rightColumn() const { return _right; }
    VelocityHeadlineCard *headlineCard() const { return _headline; }
    VelocityTodayCard *todayCard() const { return _today; }
    VelocityWeekList *weekList() const { return _weeks; }
    // How often the throughput was read for the cards.
    int summaryReads() const { return _summaryReads; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _refresh();
    void _arrange(int width);
    // The content fills the scrolled width less the insets, up to the arrangement's maximum.
    void _fitContent();

    StatisticsStores _stores;
    std::function<void(const Node &)> _openTask;
    QScrollArea *_scroll;
    QWidget *_content;
    QGridLayout *_grid;
    QWidget *_left;
    QWidget *_right;
    VelocityHeadlineCard *_headline;
    VelocityTodayCard *_today;
    VelocityWeekList *_weeks;
    Arrangement _arrangement;
    bool _arranged = false;
    int _summaryReads = 0;
};
