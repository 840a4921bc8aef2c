#pragma once

#include "store/state_store.h"
#include "tree/root_filters.h"

#include <QSet>
#include <QString>

#include <optional>

class QTimer;

// The board's filters (facet, projects, search), which rank the board's roots, and the task
// list's settings, which the list reads on every rebuild. Notes Filters, and says so at once to
// the board, whose ranking and list follow: no read of the same turn meets a stale ranking, and
// a screen of the board hears of its nodes and its filters in one change.
class FiltersStore : public StateStore
{
    Q_OBJECT

public:
    explicit FiltersStore(QObject *parent = nullptr);
    ~FiltersStore() override;

    // No change is delivered afterwards; a search still waiting is dropped.
    void dispose();

    // --- Board filters -----------------------------------------------------------------------
    const QString &facetFilter() const { return _facetFilter; }
    const QSet<QString> &projectFilterIds() const { return _projectFilterIds; }
    const QString &searchQuery() const { return _searchQuery; }
    RootFilters rootFilters() const { return {_facetFilter, _projectFilterIds, _searchQuery}; }
    void setFacetFilter(const QString &facet);
    void toggleProjectFilter(const QString &projectId);
    void setProjectFilter();
    QSet<QString> projectFilters() const { return _projectFilterIds; }
    std::optional<QString> projectFilter() const;
    bool hasBoardFilters() const;
    // Applied after 150 ms without another call.
    void setSearchQuery(const QString &text);
    bool searchPending() const;
    // A deleted project leaves the filter; does not notify.
    void dropProject(const QString &projectId);
    // Project filter and search query; at sign-out also the facet filter. Does not notify.
    void clear(bool alsoFacetFilter);

    // --- Task list settings ------------------------------------------------------------------
    const QString &listStatusFilter() const { return _listStatusFilter; }
    const QString &listSort() const { return _listSort; }
    bool listSortAscending() const { return _listSortAscending; }
    bool listReviewAging() const { return _listReviewAging; }
    void setListStatusFilter(const QString &status);
    void setListSort(const QString &key);
    void setListSortAscending(bool ascending);
    void setListReviewAging(bool on);

signals:
    // The filters that rank the board changed (sent at once, also for the changes not noted).
    void rootFiltersChanged();
    // A noted change, sent at once.
    void filtersChanged();

private:
    void _noteChange(bool ranking);
    void _cancelSearchDebounce();

    QString _facetFilter = QStringLiteral("all");
    QSet<QString> _projectFilterIds;
    QString _searchQuery;
    QString _listStatusFilter = QStringLiteral("open");
    QString _listSort = QStringLiteral("score");
    bool _listSortAscending = false;
    bool _listReviewAging = false;
    QTimer *_searchDebounce = nullptr;
    QString _pendingSearch;
};
