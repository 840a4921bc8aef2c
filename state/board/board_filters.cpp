// The board's filters (facet, projects, search) and the task list's settings. Only the filters
// change the ranked board; the list settings are read by the task list on every rebuild.
#include "board/board_store.h"

#include "insights/completion_history.h"
#include "settings/preferences.h"

#include <QTimer>

namespace {

// Counted from the last change of the text, since each change restarts the timer.
constexpr int kSearchQuietMs = 150;
const QString kCreateModeKey = QStringLiteral("last_create_mode");

} // namespace

void BoardStore::setFacetFilter(const QString &facet)
{
    // Anything other than task or goal falls back to all, so an unknown value cannot leave the
    // board with a facet nobody handles.
    _facetFilter = facet == QLatin1String("task") || facet == QLatin1String("goal")
                       ? facet
                       : QStringLiteral("all");
    _invalidateRanking();
    _notify(StateAspect::Filters);
}

void BoardStore::toggleProjectFilter(const QString &projectId)
{
    QSet<QString> filters = _projectFilterIds;
    // remove() returns false when the id was not selected, and only then is it added.
    if (!filters.remove(projectId))
        filters.insert(projectId);
    _projectFilterIds = filters;
    _invalidateRanking();
    _notify(StateAspect::Filters);
}

// Clears the selection; an empty set means no project filter.
void BoardStore::setProjectFilter()
{
    _projectFilterIds = {};
    _invalidateRanking();
    _notify(StateAspect::Filters);
}

// Names a project only when exactly one is selected; with none or several there is no single
// answer.
std::optional<QString> BoardStore::projectFilter() const
{
    if (_projectFilterIds.size() != 1)
        return std::nullopt;
    return *_projectFilterIds.cbegin();
}

bool BoardStore::hasBoardFilters() const
{
    // A query of blanks does not count as a filter. Text still waiting for the timer does not
    // count either, because this reads the applied query.
    return !_searchQuery.trimmed().isEmpty() || _facetFilter != QLatin1String("all") ||
           !_projectFilterIds.isEmpty();
}

void BoardStore::setSearchQuery(const QString &text)
{
    if (!_searchDebounce) {
        _searchDebounce = new QTimer(this);
        _searchDebounce->setSingleShot(true);
        _searchDebounce->setInterval(kSearchQuietMs);
        connect(_searchDebounce, &QTimer::timeout, this, [this] {
            // Reads the member rather than a captured text, so the one connection applies whatever
            // was typed last.
            _searchQuery = _pendingSearch;
            _invalidateRanking();
            _notify(StateAspect::Filters);
        });
    }
    // Stopped before the comparison: with "ab" applied, typing "abc" and going back to "ab" within
    // the wait drops the pending search and leaves the ranking alone.
    _searchDebounce->stop();
    if (text == _searchQuery)
        return;
    _pendingSearch = text;
    _searchDebounce->start();
}

bool BoardStore::searchPending() const
{
    return _searchDebounce && _searchDebounce->isActive();
}

void BoardStore::_cancelSearchDebounce()
{
    // Drops text that is still waiting; the applied query stays as it is.
    if (_searchDebounce)
        _searchDebounce->stop();
}

void BoardStore::setListStatusFilter(const QString &status)
{
    _listStatusFilter = status;
    // The ageing review covers open tasks only, so another status ends it. The sort it set stays.
    if (status != QLatin1String("open"))
        _listReviewAging = false;
    _notify(StateAspect::Filters);
}

void BoardStore::setListSort(const QString &key)
{
    _listSort = key;
    // Dates and titles start ascending, other keys such as score descending. This overwrites the
    // direction, so a caller wanting another one sets it afterwards.
    _listSortAscending = key == QLatin1String("due") || key == QLatin1String("deadline") ||
                         key == QLatin1String("title");
    _notify(StateAspect::Filters);
}

void BoardStore::setListSortAscending(bool ascending)
{
    _listSortAscending = ascending;
    _notify(StateAspect::Filters);
}

void BoardStore::setListReviewAging(bool on)
{
    _listReviewAging = on;
    if (on) {
        // The review is a preset: open tasks, oldest created first.
        _listStatusFilter = QStringLiteral("open");
        _listSort = QStringLiteral("created");
        _listSortAscending = true;
    } else {
        // Switching off goes to score, descending, rather than back to the earlier sort, and
        // leaves the status filter alone.
        _listSort = QStringLiteral("score");
        _listSortAscending = false;
    }
    _notify(StateAspect::Filters);
}

QString BoardStore::lastCreateMode() const
{
    // This session's mode comes first, then the stored one, then quick.
    if (_lastCreateMode)
        return *_lastCreateMode;
    if (Preferences *prefs = _prefsOrNull())
        if (const std::optional<QString> stored = prefs->getString(kCreateModeKey))
            return *stored;
    return QStringLiteral("quick");
}

QCoro::Task<> BoardStore::setLastCreateMode(QString mode)
{
    if (mode == lastCreateMode())
        co_return;
    _lastCreateMode = mode;
    _notify(StateAspect::Features);
    if (Preferences *prefs = _prefsOrNull())
        prefs->setString(kCreateModeKey, mode);
}

QList<Node> BoardStore::statNodes() const
{
    // Every statistics card reads this list after the same change; building it once per change
    // keeps their rebuild within a frame on a large board (the copy handed out is shared).
    if (_statNodesAt != std::pair(_nodeGeneration, _tombstoneGeneration)) {
        // Rebuilt when either generation has moved. A change to the nodes or tombstones that does
        // not raise its counter would leave the old list in use.
        _statNodes = completion_history::withTombstones(_nodeList.toNodes(), _completionTombstones);
        _statNodesAt = {_nodeGeneration, _tombstoneGeneration};
    }
    return _statNodes;
}
