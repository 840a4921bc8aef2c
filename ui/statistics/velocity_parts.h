#pragma once

#include "insights/throughput_summary.h"
#include "look/kit_look.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The velocity figure at the top of the statistics canvas.
struct VelocityHeadlineParts
{
    bool ready = false;
    QString figure; // "–" without a raw factor
    QColor figureColor;
    QString side;    // trend, preliminary note or no data
    QString bounded; // empty unless the factor had to be kept within its bounds
    QString chartNote;
    bool operator==(const VelocityHeadlineParts &) const = default;
};

// One ratio per week, oldest first, and the week labels in the same order.
struct VelocityChartSeries
{
    QList<std::optional<double>> values;
    QStringList labels;
    bool operator==(const VelocityChartSeries &) const = default;
};

// What the today card reads of the state; minutes are whole local clock minutes.
struct VelocityTodayFacts
{
    int workStartHour = 9;
    int workEndHour = 17;
    bool workDay = true;
    int freeMinutes = 0;        // of the whole work window today
    int freeMinutesFromNow = 0; // what is left of today's window
    bool viewsToday = true;     // the board shows today
    bool enabled = false;       // the velocity switch
};

struct VelocityTodayParts
{
    bool workDay = true;
    bool ready = false;
    bool hasPreview = false;
    bool enabled = false;
    int dayMinutes = 0;
    int freeMinutes = 0;
    int meetingMinutes = 0;
    int remainingMinutes = 0;
    double factor = 1;
    qint64 doableMinutes = 0;
    int percent = 100;
    double freeFraction = 0;
    double doableFraction = 0;
    QColor accent;
    // The texts as shown; empty for a line that is not shown.
    QString formula;
    QString caption;
    QString plain;
    QString doableLegend;
    QString freeLegend;
    QString meetingsLegend;
    QString restLine;
    QString switchNote;
    bool operator==(const VelocityTodayParts &) const = default;
};

struct VelocityTaskLineParts
{
    QString title;
    QString minutes;
    bool operator==(const VelocityTaskLineParts &) const = default;
};

struct VelocityDayParts
{
    QString key;
    QString dayText;
    double barFraction = 0;
    QString free;
    QString done;
    QString doneSubtext;
    QString ratio;
    QList<VelocityTaskLineParts> tasks;
    bool operator==(const VelocityDayParts &) const = default;
};

struct VelocityWeekParts
{
    QString key;
    QString label;
    QString subtitle;
    bool hasDays = false;
    QString free;
    QString done;
    QString doneSubtext;
    QString ratio;
    QList<VelocityDayParts> days; // newest first
    bool operator==(const VelocityWeekParts &) const = default;
};

// What the velocity cards show, from the throughput summary as the state gives it. Texts are in
// the look's language; colours are the look's.
namespace velocity_parts {

// The factor applies from this many qualifying days on; the cards' own threshold.
inline constexpr int readyDays = 5;
// The chart's scale runs up to this ratio.
inline constexpr double chartTop = 1.25;

bool isReady(const ThroughputSummary &summary);
// "2025-3-7": the local date without leading zeros.
QString dayKey(const QDate &day);
// "+0", "-3": the rounded percentage points, with a plus sign unless negative.
QString trendDelta(double trend);

VelocityHeadlineParts headlineValues(const ThroughputSummary &summary, const KitLook &look);
VelocityChartSeries chartSeries(const QList<ThroughputWeek> &weeks, const Translator &texts);
VelocityTodayParts todayValues(const ThroughputSummary &summary, const VelocityTodayFacts &inputs,
                               const KitLook &look);
QList<VelocityWeekParts> weekValues(const ThroughputSummary &summary, const Translator &texts);

} // namespace velocity_parts
