#pragma once

#include "insights/throughput_summary.h"
#include "look/kit_widget.h"
#include "statistics/velocity_card.h"
#include "statistics/velocity_parts.h"

#include <QSet>
#include <QString>

#include <functional>

class QVBoxLayout;

// The common row of the week list: a leading part taking the free width, then the free time,
// the finished minutes (with a small line under them) and the ratio in fixed columns.
class VelocityRowColumns : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString freeText;
        QString doneText;
        QString doneSubtext; // empty for none
        QString ratioText;
        bool bold = false;
        bool header = false;
    };

    VelocityRowColumns(QWidget *leading, const Texts &texts, const KitLook &look,
                       QWidget *parent = nullptr);
};

// One past day with finished tasks; opens into the tasks that were counted.
class VelocityDayRow : public QWidget
{
    Q_OBJECT

public:
    VelocityDayRow(const VelocityDayParts &day, bool expanded, std::function<void()> onToggle,
                   const KitLook &look, QWidget *parent = nullptr);

    const VelocityDayParts &day() const { return _day; }
    bool isExpanded() const { return _expanded; }
    // The day line the user taps.
    QWidget *line() const { return _line; }

private:
    VelocityDayParts _day;
    bool _expanded;
    QWidget *_line;
};

// The twelve weeks of the summary, newest first, each opening into its days. Which weeks and
// days are open lives here, as long as the card is shown.
class VelocityWeekList : public VelocityCard
{
    Q_OBJECT

public:
    explicit VelocityWeekList(const ThroughputSummary &summary, QWidget *parent = nullptr);

    // Keeps the open weeks and days.
    void setSummary(const ThroughputSummary &summary);

    const QList<VelocityWeekParts> &weeks() const { return _weeks; }
    const QSet<QString> &expandedWeeks() const { return _expandedWeeks; }
    const QSet<QString> &expandedDays() const { return _expandedDays; }
    // The row of a week by its key; none when the list has no such week.
    QWidget *weekRow(const QString &key) const;
    QList<VelocityDayRow *> dayRows() const;

    void toggleWeek(const QString &key);
    void toggleDay(const QString &key);

protected:
    void lookChanged() override;

private:
    static QString _key(const QDate &date) { return velocity_parts::dayKey(date); }

    // Opens the newest week with days and its newest day, once.
    void _seed();
    void _rebuild();

    ThroughputSummary _summary;
    QList<VelocityWeekParts> _weeks;
    QSet<QString> _expandedWeeks;
    QSet<QString> _expandedDays;
    bool _seeded = false;
    QWidget *_rows = nullptr;
};
