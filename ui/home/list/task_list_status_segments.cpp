/*
 * Shows the board's status filter as a row of segments with counts and keeps both in step with the
 * store. Changes to nodes, filters or the look lead to _rebuild(), which counts anew and then
 * either moves the selection on the present track or puts a new track in its place. A chosen
 * segment is written to the board's filters, not kept here. Labels and counts belong to their
 * segment by position, so both follow the order of keys().
 */
#include "home/list/task_list_status_segments.h"

#include "app_translations.h"
#include "board/store/board_store.h"
#include "look/kit_look_provider.h"
#include "selection/ui_segmented_track.h"
#include "time/domain_clock.h"
#include "urgency/task_list_grouping.h"

#include <QHBoxLayout>

const QStringList &TaskListStatusSegments::keys()
{
    static const QStringList list{QStringLiteral("open"), QStringLiteral("due_soon"),
                                  QStringLiteral("starred"), QStringLiteral("done")};
    return list;
}

TaskListStatusSegments::TaskListStatusSegments(BoardStore &board, QWidget *parent)
    : QWidget(parent)
    , _board(board)
{
    setObjectName(QStringLiteral("listStatusSegments"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    StateStore::subscribe(board, this, StateAspect::Nodes | StateAspect::Filters,
                          [this] { _rebuild(); });
    connect(&KitLookProvider::current(), &KitLookProvider::lookChanged, this,
            &TaskListStatusSegments::_rebuild);
    _rebuild();
}

QList<qint64> TaskListStatusSegments::counts(const BoardStore &board, const QDateTime &now)
{
    // Starts with a zero per key, so an empty board still gives a count for every segment.
    QList<qint64> result(keys().size(), 0);
    for (const NodePtr &node : board.nodes()) {
        if (!task_list_grouping::taskListMatchesBase(*node, board.filters().facetFilter(),
                                                     board.filters().projectFilterIds(),
                                                     board.filters().searchQuery()))
            continue;
        // There is no break after a match: a node that fits two statuses raises two counts, so the
        // sum can exceed the number of nodes.
        for (qsizetype i = 0; i < keys().size(); ++i)
            if (task_list_grouping::taskListMatchesStatus(*node, keys().at(i), now))
                ++result[i];
    }
    return result;
}

void TaskListStatusSegments::_rebuild()
{
    const QList<qint64> counts = TaskListStatusSegments::counts(_board, DomainClock::now());
    const KitLook &look = KitLookProvider::current().look();
    const QString language = look.german ? QStringLiteral("de") : QStringLiteral("en");
    // The counts do not depend on the chosen status, so choosing another segment normally ends
    // here and keeps the track.
    if (_track && counts == _counts && language == _language) {
        _track->setSelectedKey(_board.filters().listStatusFilter());
        return;
    }
    _counts = counts;
    _language = language;
    QStringList labels;
    for (const QString &key : keys())
        labels.append(look.text(key == QLatin1String("done")
                                    ? QStringLiteral("done")
                                    : QStringLiteral("list_view_filter_") + key));
    QVariantList shown;
    for (qint64 count : counts)
        shown.append(count);
    BoardStore *board = &_board;
    auto *track = new UiSegmentedTrack(
        keys(), labels, _board.filters().listStatusFilter(),
        [board](const QString &key) { board->filters().setListStatusFilter(key); }, {}, {}, shown,
        this);
    track->setObjectName(QStringLiteral("listStatusTrack"));
    const bool hadFocus = _track && _track->hasFocus();
    if (_track) {
        layout()->replaceWidget(_track, track);
        // Deferred deletion keeps the old track alive until control is back in the event loop, so
        // a rebuild set off by its own callback does not destroy it in mid-call.
        _track->deleteLater();
    } else {
        layout()->addWidget(track);
    }
    _track = track;
    if (hadFocus)
        _track->setFocus();
}
