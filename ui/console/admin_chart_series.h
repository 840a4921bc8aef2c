#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// One line of the admin line chart: a value per day, oldest first, aligned with the chart's
// days; it may be shorter than the days and then ends early.
struct AdminChartSeries
{
    QString label;
    QColor color;
    QList<qint64> values;
    // A second tooltip line per day; an empty text (or no entry) shows none.
    QStringList details;
    // The tooltip's value text per day (a sum of money); without an entry the plain number.
    QStringList valueLabels;

    bool operator==(const AdminChartSeries &) const = default;
};
