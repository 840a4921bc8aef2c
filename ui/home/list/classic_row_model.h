#pragma once

#include "icons/icon.h"
#include "look/kit_look.h"
#include "records/node.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What a row of the classic list shows of the board beyond its node, as plain values.
struct ClassicRowFacts
{
    bool selected = false;
    qint64 childCount = 0;
    qint64 doneChildCount = 0;
    bool last = false; // the last row of its card draws no divider
    std::optional<QString> projectName;
    QColor projectColor;
    std::optional<QString> linkedGoalTitle;
    int commentCount = 0;
    // Minutes of the open descendant tasks, for a node without its own estimate.
    qint64 totalEstimate = 0;
    double score = 0;
    bool unranked = false;

    bool operator==(const ClassicRowFacts &) const = default;
};

// One item of a row's metadata line.
struct ClassicRowMetaItem
{
    enum class Kind {
        Stars,
        Project,
        LinkedGoal,
        WorkOn,
        Estimate,
        Children,
        Recurrence,
        Comments
    };
    Kind kind = Kind::Estimate;
    Icon icon = Icon::None;
    QString text;
    QColor colour;
    qint64 count = 0; // stars

    bool operator==(const ClassicRowMetaItem &) const = default;
};

// Everything a row paints, derived from its node and facts. Two equal models paint the same.
struct ClassicRowModel
{
    static ClassicRowModel build(const Node &node, const ClassicRowFacts &facts,
                                 const KitLook &look);

    QString id;
    bool done = false;
    bool selected = false;
    bool last = false;
    bool goal = false; // the title starts with the flag
    QColor goalColour;
    QString title;
    QColor titleColour;
    QString checkTooltip;
    QList<ClassicRowMetaItem> metadata;
    // Empty: no date label.
    QString dateLabel;
    QColor dateColour;
    int dateWeight = 500;
    QString scoreText;
    QString scoreTooltip;
    // With children the zoom button always shows; otherwise only while hovered.
    bool zoomAlways = false;
    QString zoomTooltip;
    bool dropEnabled = true;

    bool zoomVisible(bool hovered) const { return zoomAlways || hovered; }

    bool operator==(const ClassicRowModel &) const = default;
};
