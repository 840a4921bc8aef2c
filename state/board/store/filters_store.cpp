// The board's filters (facet, projects, search) and the task list's settings. Only the filters
// change the ranked board; the list settings are read by the task list on every rebuild.
#include "board/store/filters_store.h"

#include <QTimer>

namespace {

constexpr int kSearchQuietMs = 150;

} // namespace

FiltersStore::FiltersStore(QObject *parent)
    : StateStore(parent)
{}

FiltersStore::~FiltersStore() = default;

void FiltersStore::dispose()
{
    stopNotifying();
    // A timer left running would still apply the waiting text and emit both change signals.
    _cancelSearchDebounce();
}

void FiltersStore::_noteChange(bool ranking)
{
    // The ranking signal goes first, so its listener can drop the old ranking before
    // filtersChanged or the notification leads anyone to read the roots.
    if (ranking)
        emit rootFiltersChanged();
    emit filtersChanged();
    notify(StateAspect::Filters);
}

void FiltersStore::setFacetFilter(const QString &facet)
{
    // Any other value falls back to "all", so "note" shows everything instead of matching nothing.
    _facetFilter = facet == QLatin1String("task") || facet == QLatin1String("goal")
                       ? facet
                       : QStringLiteral("all");
    _noteChange(true);
}

void FiltersStore::toggleProjectFilter(const QString &projectId)
{
    QSet<QString> filters = _projectFilterIds;
    // remove() answers false when the id was absent, so one call both tests and takes out: with
    // {a}, toggling b gives {a, b}, and toggling a then gives {b}.
    if (!filters.remove(projectId))
        filters.insert(projectId);
    _projectFilterIds = filters;
    _noteChange(true);
}

void FiltersStore::setProjectFilter()
{
    _projectFilterIds = {};
    _noteChange(true);
}

std::optional<QString> FiltersStore::projectFilter() const
{
    // None for an empty filter and also for two or more projects; callers get an id only when it
    // is the sole one.
    if (_projectFilterIds.size() != 1)
        return std::nullopt;
    return *_projectFilterIds.cbegin();
}

bool FiltersStore::hasBoardFilters() const
{
    // A query of blanks alone doesn't count as a filter here, though rootFilters() hands it on
    // untrimmed.
    return !_searchQuery.trimmed().isEmpty() || _facetFilter != QLatin1String("all") ||
           !_projectFilterIds.isEmpty();
}

void FiltersStore::setSearchQuery(const QString &text)
{
    if (!_searchDebounce) {
        _searchDebounce = new QTimer(this);
        _searchDebounce->setSingleShot(true);
        _searchDebounce->setInterval(kSearchQuietMs);
        connect(_searchDebounce, &QTimer::timeout, this, [this] {
            _searchQuery = _pendingSearch;
            _noteChange(true);
        });
    }
    // Each call restarts the wait: "a" at 0 ms and "ab" at 100 ms give one change, with "ab", at
    // 250 ms. Stopping before the comparison matters: typing back to the applied query also drops
    // the text still waiting.
    _searchDebounce->stop();
    if (text == _searchQuery)
        return;
    _pendingSearch = text;
    _searchDebounce->start();
}

bool FiltersStore::searchPending() const
{
    return _searchDebounce && _searchDebounce->isActive();
}

void FiltersStore::_cancelSearchDebounce()
{
    if (_searchDebounce)
        _searchDebounce->stop();
}

void FiltersStore::dropProject(const QString &projectId)
{
    if (!_projectFilterIds.contains(projectId))
        return;
    QSet<QString> filters = _projectFilterIds;
    filters.remove(projectId);
    _projectFilterIds = filters;
    emit rootFiltersChanged();
}

void FiltersStore::clear(bool alsoFacetFilter)
{
    // Comes first, as a waiting search would otherwise put its text back after the query was
    // cleared.
    _cancelSearchDebounce();
    if (alsoFacetFilter)
        _facetFilter = QStringLiteral("all");
    _projectFilterIds.clear();
    _searchQuery.clear();
    emit rootFiltersChanged();
}

void FiltersStore::setListStatusFilter(const QString &status)
{
    _listStatusFilter = status;
    // Review aging stands on open tasks, so leaving "open" ends it. The sort it chose stays.
    if (status != QLatin1String("open"))
        _listReviewAging = false;
    _noteChange(false);
}

void FiltersStore::setListSort(const QString &key)
{
    _listSort = key;
    // Choosing a key also resets the direction: these three ascend, any other, such as "score",
    // descends. A direction of one's own must therefore be set after the key.
    _listSortAscending = key == QLatin1String("due") || key == QLatin1String("deadline") ||
                         key == QLatin1String("title");
    _noteChange(false);
}

void FiltersStore::setListSortAscending(bool ascending)
{
    _listSortAscending = ascending;
    _noteChange(false);
}

void FiltersStore::setListReviewAging(bool on)
{
    _listReviewAging = on;
    if (on) {
        _listStatusFilter = QStringLiteral("open");
        _listSort = QStringLiteral("created");
        _listSortAscending = true;
    } else {
        // Turning it off returns to the default sort, not to the one in use before; the status
        // filter stays "open".
        _listSort = QStringLiteral("score");
        _listSortAscending = false;
    }
    _noteChange(false);
}
