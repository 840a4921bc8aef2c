#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

class BoardStore;
class UiSegmentedTrack;

// The list's status filter as segments with counts: open, due soon, starred and done. The counts
// follow the board's facet, project and search filters, not the review mode.
class TaskListStatusSegments : public QWidget
{
    Q_OBJECT

public:
    static const QStringList &keys();

    explicit TaskListStatusSegments(BoardStore &board, QWidget *parent = nullptr);

    // The count of each segment, in key order, at that moment.
    static QList<qint64> counts(const BoardStore &board, const QDateTime &now);
    UiSegmentedTrack *track() const { return _track; }
    const QList<qint64> &shownCounts() const { return _counts; }

private:
    void _rebuild();

    BoardStore &_board;
    UiSegmentedTrack *_track = nullptr;
    QList<qint64> _counts;
    QString _language;
};
