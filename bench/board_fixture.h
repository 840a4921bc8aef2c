/*
 * Builds a board of linked nodes for benchmarks, as a list or as JSON bytes. The fields of all
 * nodes come from one seeded generator, and containers are added first so that later nodes can
 * pick a parent among them. Dates are offsets from DomainClock::now(), so equal dates from run to
 * run need that clock at the same moment before the board is built.
 */
#pragma once

#include "records/node.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimeZone>

#include <memory>

// The benchmarks' clock: Wednesday 12 March 2025, 10:00 in Berlin.
inline std::unique_ptr<ScopedClock> pinBenchClock()
{
    const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    return std::make_unique<ScopedClock>(QDateTime(QDate(2025, 3, 12), QTime(10, 0), berlin),
                                         berlin);
}

// A board of 10,000 nodes (or fewer, in the same proportions) as the application state holds
// it: a flat list in which every node names its parent. About 300 containers over three levels,
// the rest leaves; a mix of dates, stars, deferrals, holds, finished items and notes.
inline constexpr int boardSize = 10'000;
// On a full board these three take 2,300 nodes, which leaves 7,700 to hang under containers.
inline constexpr int rootContainers = 200;
inline constexpr int innerContainers = 100;
inline constexpr int rootLeaves = 2'000;

inline QList<Node> makeBoard(int size = boardSize)
{
    // The fixed seed repeats the same draws on each call. Adding, dropping or moving a draw, even
    // inside a branch, shifts those after it and so changes the rest of the board.
    QRandomGenerator random(42);
    const QDateTime now = DomainClock::now();
    const auto dressUp = [&](Node &node) {
        // One roll decides three fields so that they overlap: 21 sets deadline, due date and time,
        // while 71 sets none.
        const int roll = int(random.bounded(100));
        if (roll < 30)
            node.deadline = now.addDays(random.bounded(-12, 30));
        if (roll >= 20 && roll < 70)
            node.dueDate = now.addDays(random.bounded(-20, 30));
        if (roll % 7 == 0)
            node.deadlineTime = QStringLiteral("%1:30").arg(random.bounded(24));
        node.stars = random.bounded(4);
        node.deferCount = random.bounded(5) == 0 ? random.bounded(8) : 0;
        node.createdAt = now.addSecs(-qint64(random.bounded(400 * 86400)));
        node.updatedAt = node.createdAt.addSecs(qint64(random.bounded(30 * 86400)));
        node.touchedAt = now.addSecs(-qint64(random.bounded(60 * 86400)));
        if (random.bounded(4) == 0)
            node.body =
                QStringLiteral("Notes on %1: **what** is left, and who to ask.").arg(node.id);
        if (random.bounded(2) == 0)
            node.projectId = QStringLiteral("project-%1").arg(random.bounded(12));
        node.hold = random.bounded(40) == 0;
        node.hardStart = random.bounded(30) == 0;
        if (random.bounded(3) == 0)
            node.estimateMin = random.bounded(5, 180);
        if (random.bounded(6) == 0)
            node.status = QStringLiteral("done");
        if (random.bounded(20) == 0) {
            node.kind = QStringLiteral("note");
            node.facets = {node.kind};
        }
    };

    QList<Node> board;
    board.reserve(size);
    // Rounds down: size 1,000 gives 20, 10 and 200. From size 50 up there is at least one root
    // container, which the parent draws below rely on.
    const auto scaled = [&](int count) { return count * size / boardSize; };
    QStringList containers;
    const auto add = [&](const QString &id, const std::optional<QString> &parent) {
        Node node(id, QStringLiteral("Item %1").arg(id));
        node.parentId = parent;
        // Needs the id already set, since the body quotes it.
        dressUp(node);
        board.append(node);
    };
    for (int i = 0; i < scaled(rootContainers); ++i) {
        containers.append(QStringLiteral("r%1").arg(i));
        add(containers.last(), std::nullopt);
    }
    for (int i = 0; i < scaled(innerContainers); ++i) {
        // Drawn before the new id joins the list, so no container becomes its own parent and no
        // cycle can form.
        const QString parent = containers[int(random.bounded(containers.size()))];
        containers.append(QStringLiteral("i%1").arg(i));
        add(containers.last(), parent);
    }
    for (int i = 0; i < scaled(rootLeaves); ++i)
        add(QStringLiteral("l%1").arg(i), std::nullopt);
    // Counts on from what was added, so the board reaches exactly `size` whatever the rounding
    // dropped.
    for (int i = int(board.size()); i < size; ++i)
        add(QStringLiteral("n%1").arg(i), containers[int(random.bounded(containers.size()))]);
    return board;
}

// The board as one JSON array of its payloads (Node::toJson, nulls included).
inline QByteArray boardPayloads()
{
    QJsonArray rows;
    for (const Node &node : makeBoard())
        rows.append(node.toJson());
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}
