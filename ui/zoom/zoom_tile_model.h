#pragma once

#include "icons/icon.h"
#include "records/node.h"
#include "translator.h"
#include "zoom/zoom_card_palette.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class BoardStore;
struct KitLook;

// The colours and switches every tile of a zoom level shares, read once per change.
struct ZoomTileLook
{
    bool dark = false;
    bool german = true;
    QColor accent;
    QColor primary;
    QColor danger;
    QColor warning;
    QColor success;
    ZoomCardPalette palette;
    QMap<QString, QColor> facetColors; // "task", "note", "link", "goal", "file"

    QColor facetColor(const QString &kind) const;
    Translator translator() const { return Translator(german); }
    bool operator==(const ZoomTileLook &) const = default;

    // The look's colours, language and kinds' colours.
    static ZoomTileLook of(const KitLook &kit);
};

// What the goal bar of a tile shows of its goal's progress.
struct ZoomGoalBar
{
    double progress = 0;
    std::optional<double> expected;
    bool behind = false;
    bool hasWindow = false;

    bool operator==(const ZoomGoalBar &) const = default;
};

// What a tile shows of the board beyond its node, read from the board's caches.
struct ZoomTileFacts
{
    qint64 subtaskTotal = 0;
    qint64 subtaskDone = 0;
    qint64 directChildren = 0;
    // The urgency shown: the leaf's own score in the light of the level, or the container's.
    double score = 0;
    std::optional<QString> linkedGoalId;
    QString linkedGoalTitle;
    ZoomGoalBar goal;              // for goals
    bool criticalDeadline = false; // the node's own, done or not
    bool overripe = false;

    bool operator==(const ZoomTileFacts &) const = default;

    static ZoomTileFacts of(const BoardStore &board, const Node &node, const Node &parent);
};

// The states a tile's frame answers to.
struct ZoomTileStates
{
    bool dragging = false;
    bool critical = false;
    bool overripe = false;
    bool selected = false;
    bool paused = false;
    bool done = false;

    bool operator==(const ZoomTileStates &) const = default;
};

struct ZoomTileStroke
{
    QColor color;
    qreal width = 1;

    bool operator==(const ZoomTileStroke &) const = default;
};

struct ZoomTileButton
{
    enum class Kind { OpenLink, Edit, Remove, Zoom };
    Kind kind = Kind::Edit;
    Icon icon = Icon::None;
    QColor color;
    QString tooltip;
    QString count; // after the zoom icon, from 1

    bool operator==(const ZoomTileButton &) const = default;
};

struct ZoomTileDate
{
    Icon icon = Icon::None;
    QColor iconColor;
    QString text;
    QColor textColor;
    int weight = 400;

    bool operator==(const ZoomTileDate &) const = default;
};

// Everything a zoom tile paints, derived from its node, the level's node and the facts. Two
// equal models paint the same.
struct ZoomTileModel
{
    enum class Progress { None, Goal, Subtasks };
    // What a tap on the text block does.
    enum class TextAction { Edit, OpenNote, OpenLink, OpenFile };

    static ZoomTileModel build(const Node &node, const Node &parent, bool isSelected,
                               const ZoomTileFacts &facts, const ZoomTileLook &look);

    QString id;
    QString kind; // the first facet, else the kind, as held
    bool done = false;
    bool paused = false;
    bool task = false;
    bool note = false;
    bool link = false;
    bool file = false;
    bool goal = false;
    ZoomTileStates states;
    ZoomTileStroke border;
    QColor fill;

    QColor kindColor;
    Icon kindIcon = Icon::None;
    QString kindLabel;
    QString scoreText;  // empty when hidden
    QString deferText;  // empty when hidden
    QString pausedText; // empty when hidden
    QList<ZoomTileButton> buttons;
    qint64 childCount = 0;

    Icon leadIcon = Icon::None; // the link or file icon before the text
    Icon statusIcon = Icon::None;
    QColor statusColor;
    TextAction textAction = TextAction::Edit;
    QString title;
    QColor titleColor;
    bool struck = false;
    bool underlined = false;
    QString sizeText;
    qint64 stars = 0;
    QString goalBadge; // the linked goal's title; empty when hidden
    QString body;      // one line

    Progress progress = Progress::None;
    ZoomGoalBar goalProgress;
    qint64 subtaskDone = 0;
    qint64 subtaskTotal = 0;
    QList<ZoomTileDate> dates;

    bool operator==(const ZoomTileModel &) const = default;
};

namespace zoom_tile_rules {

// The first rule that holds decides.
ZoomTileStroke border(const ZoomTileStates &states, const ZoomTileLook &look);
QColor fill(const ZoomTileStates &states, bool dark);
// "Score {score}" above -900, else empty.
QString scoreText(double score, const Translator &texts);

} // namespace zoom_tile_rules
