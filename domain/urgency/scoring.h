#pragma once

#include "urgency/container_score_info.h"
#include "urgency/container_score_refs.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Node;

// Container next steps, the lanes of efforts and the ranking of the board's roots.
namespace scoring {

// "xs", "s", "m" or "l" for an effort in minutes; an override that is exactly one of those wins.
QString laneForEstimate(std::optional<qint64> minutes, const std::optional<QString> &override);

// `children`: the container's direct children, any status, in node order. `openDescendants`:
// its open descendants, each child before its own descendants, siblings in node order.
ContainerScoreInfo computeContainerScoreInfo(const QList<Node> &children, const Node &container,
                                             const QList<Node> &openDescendants);
ContainerScoreInfo computeContainerScoreInfo(const QList<Node> &children, const Node &container,
                                             const QList<Node> &openDescendants,
                                             const QDateTime &now);

// The same over nodes the caller keeps: nothing is copied, the result points into them.
ContainerScoreRefs computeContainerScoreRefs(const QList<const Node *> &children,
                                             const Node &container,
                                             const QList<const Node *> &openDescendants,
                                             const QDateTime &now);

// The same result with copies of the nodes it points at.
ContainerScoreInfo infoFromRefs(const ContainerScoreRefs &refs);

// Whether `candidate` replaces `current` when both score the same.
bool isCandidateMoreUrgent(const Node &candidate, const Node &current, double currentScore,
                           double candidateScore);
bool isCandidateMoreUrgent(const Node &candidate, const Node &current, double currentScore,
                           double candidateScore, const QDateTime &now);

// The roots that pass the filters, highest `scoreOf` first; equal scores keep their order so
// the board does not reshuffle between rebuilds. `scoreOf` is called once per kept root.
QList<Node> rankRootNodes(const QString &facet, const QSet<QString> &projectFilters,
                          const QList<Node> &roots,
                          const std::function<double(const Node &)> &scoreOf,
                          const QString &searchText);
// The same over nodes the caller keeps: nothing is copied, the result points into them.
QList<const Node *> rankRootNodeRefs(const QString &facet, const QSet<QString> &projectFilters,
                                     const QList<const Node *> &roots,
                                     const std::function<double(const Node &)> &scoreOf,
                                     const QString &searchText);

// An open task or goal of the facet ("all", "task", "goal") and projects, matching the search.
bool rootPassesFilters(const Node &node, const QString &facet, const QSet<QString> &projectFilters,
                       const QString &searchText);

// An empty set passes all; otherwise the project id or the project name must be in the set.
bool nodeMatchesProjectFilters(const Node &node, const QSet<QString> &projectFilters);

} // namespace scoring
