#pragma once

#include "icons/icon.h"
#include "records/node.h"
#include "translator.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The colours and switches a whole board shares, read once per build.
struct NodeTileLook
{
    bool dark = false;
    Translator texts;
    QColor accent;
    QColor danger;
    QColor warning;
    QColor success;
    QColor textMuted;
    QColor goalFacet;
    QColor taskFacet;
    QColor onPrimary = Qt::white;
    QColor card = Qt::white;
    QColor kitMuted; // the shared controls' small text (ring label)
    bool grayscale = false;
    QString fontFamily;
    double textScale = 1.0;
    QDate today; // relative dates and urgency change with the day

    bool operator==(const NodeTileLook &) const = default;
};

// What a tile shows of the state beyond its node, as plain values.
struct NodeTileFacts
{
    bool selected = false;
    bool spotlight = false; // the state's spotlight node
    qint64 childCount = 0;
    bool completing = false; // the tile's own completion animation has started
    QString lane;
    bool scoreCritical = false;
    bool nextStepCritical = false;
    bool nextStepOverripe = false;
    std::optional<qint64> nextStepEstimate;
    QStringList openChildTitles; // the direct children that are open
    qint64 descendantsTotal = 0;
    qint64 descendantsDone = 0;
    qint64 totalEstimate = 0;
    std::optional<QString> projectName;
    QColor projectColor;
    std::optional<QString> linkedGoalTitle;
    int commentCount = 0;

    bool operator==(const NodeTileFacts &) const = default;
};

struct NodeTileBorder
{
    QColor color;
    qreal width = 1;
    QColor glowColor = Qt::transparent;

    bool operator==(const NodeTileBorder &) const = default;
};

struct NodeTileBadge
{
    enum class Kind { Paused, BreakDown };
    Kind kind = Kind::Paused;
    QString text;

    bool operator==(const NodeTileBadge &) const = default;
};

// One planning fact of the footer: an icon, a text and perhaps a fainter second text.
struct NodeTileMetaItem
{
    enum class Kind { Estimate, Recurrence, WorkDay, Deadline, LinkedGoal, Comments };
    Kind kind = Kind::Estimate;
    Icon icon = Icon::None;
    bool deferArrows = false; // the work day's icon is the postponement arrows
    qint64 deferCount = 0;
    QString text;
    QString secondText; // " /" and the total, at 0.7 opacity
    QColor iconColor;
    QColor textColor;
    int weight = 400;
    QString tooltip;

    bool operator==(const NodeTileMetaItem &) const = default;
};

// How the middle of a tile of a given height is shared between child lines and the preview.
struct NodeTileLines
{
    int childLines = 0;
    bool ellipsis = false;
    int previewLines = 0;

    bool operator==(const NodeTileLines &) const = default;
};

// Everything a tile paints, derived from its node and facts. Two equal models paint the same.
struct NodeTileModel
{
    static NodeTileModel build(const Node &node, const NodeTileFacts &facts,
                               const NodeTileLook &look);

    QString id;
    QString title;
    bool done = false; // status "done"
    bool selected = false;
    bool shownDone = false;
    bool paused = false;
    bool spotlight = false;
    bool goalTile = false;
    bool critical = false;
    bool needsAttention = false;
    bool extraSmall = false;
    bool compact = false;
    bool medium = false;
    bool large = false;
    bool dark = false;
    QColor facetColor;

    qint64 descendantsTotal = 0;
    qint64 descendantsDone = 0;
    bool goalRing = false;
    bool ringShown = false;
    qreal ringValue = 0;
    QString ringLabel;
    QString ringTooltip;
    std::optional<qreal> ringExpected;
    bool ringBehind = false;

    qint64 openCount = 0;
    QStringList openChildTitles;
    bool childLinesWanted = false;
    bool listsChildren = false;
    QString preview;
    bool details = false;

    bool projectTint = false;
    QColor projectColor;
    bool watermark = false;
    QString watermarkText;

    NodeTileBorder border;
    QColor fill;
    QColor titleColor;
    QColor secondaryColor;
    QColor tileGrey;
    QColor labelGrey;
    Icon toggleIcon = Icon::Circle;
    QColor toggleColor;
    QList<NodeTileBadge> badges;

    // Identity row: project (dot and name) or folder, then stars.
    QString projectName;
    QString areaName;
    QColor areaColor;
    qint64 stars = 0;
    QColor starColor;
    QString starsTooltip;

    QList<NodeTileMetaItem> metadata;
    qint64 zoomCount = 0; // the footer's open count; the badge shows from 1
    QString zoomTooltip;
    QColor accent;
    QColor onPrimary;
    QColor cardColor;

    bool hasPreview() const { return !preview.isEmpty(); }
    NodeTileLines linesFor(qreal middleHeight) const;

    bool operator==(const NodeTileModel &) const = default;
};

// What of a tile its border shows.
struct TileBorderFacts
{
    bool critical = false;
    bool dark = false;
    bool shownDone = false;
    bool paused = false;
    bool selected = false;
    bool spotlight = false;
    bool nextStepOverripe = false;
};

// The border of a tile, the first rule that applies.
NodeTileBorder resolveTileBorderStyle(const QColor &danger, const QColor &accent,
                                      const QColor &warning, TileBorderFacts facts);
